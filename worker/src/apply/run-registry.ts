// The applications in progress, by client run id, each with the switch that cancels it.

export class RunRegistry {
  private readonly runs = new Map<string, AbortController>();

  /** Registers a run; fails when a run with that id is still going. */
  begin(clientRunId: string): AbortSignal {
    if (this.runs.has(clientRunId)) throw new Error(`apply: run ${clientRunId} is already in progress`);
    const controller = new AbortController();
    this.runs.set(clientRunId, controller);
    return controller.signal;
  }

  end(clientRunId: string): void {
    this.runs.delete(clientRunId);
  }

  /** True when a run with that id was in progress and has now been told to stop. */
  cancel(clientRunId: string): boolean {
    const controller = this.runs.get(clientRunId);
    if (!controller || controller.signal.aborted) return false;
    controller.abort();
    return true;
  }

  cancelAll(): void {
    for (const controller of this.runs.values()) controller.abort();
  }

  get size(): number {
    return this.runs.size;
  }
}
