// The queue page's check before every start: is the candidate the run was started for still
// the one the user works on, still in the operator's book, and does their profile hold what
// every application needs? Slow reads never block a start: after 8 seconds the gate goes on
// with what it has and says so once.

import type { BookEntry } from "../partner/book";
import {
  bookCheck,
  candidateStopReason,
  lastBookCheck,
  withTimeout,
  type BookCheck,
} from "../partner/preStartCheck";
import type { GateAnswer } from "./laneRunnerTypes";

export const GATE_READ_TIMEOUT_MS = 8_000;

/** What the gate needs to know of a candidate's profile readiness. */
export interface GateReadiness {
  /** A gap every application needs filled. */
  structural: boolean;
  /** The readiness message shown when the gate stops for a structural gap. */
  message: string;
  /** The ready gate (unlock rules) is on for this read. */
  readyGate: boolean;
}

export type LateRead = "book" | "readiness";

export interface CandidateGateDeps {
  sessionUserId(): string;
  activeCandidate(): Promise<string | null>;
  /** Whether the user is an operator (has a partner membership). */
  isOperator(): boolean;
  /** The operator's candidate list, or null when the read failed. */
  readBook(): Promise<BookEntry[] | null>;
  /** The list the page itself read last, if any: the fallback when a read is late. */
  knownBook?(): BookEntry[] | null;
  /** The candidate's readiness, or null when there is no profile or the read failed. */
  readReadiness(candidate: string): Promise<GateReadiness | null>;
  /** Shows the "Started without a fresh check" toast with this text. */
  announce(text: string): void;
  timeoutMs?: number;
}

const LATE_TEXTS = {
  book: [
    "Your candidate list could not be read in time, so this run started on the last list that was read.",
    "Your candidate list could not be read in time, so this run started without that check.",
  ],
  readiness: [
    "The candidate's profile could not be read in time, so this run used the last profile check.",
    "The candidate's profile could not be read in time, so this run started without that check. The agent still stops if the profile is missing something.",
  ],
} as const;

export interface CandidateGate {
  (startCandidate: string): Promise<GateAnswer>;
  /** The readiness the last check of this candidate found, if any. */
  lastReadiness(candidate: string): GateReadiness | undefined;
  /** The last candidate list that was read. */
  lastBook(): BookEntry[] | null;
}

export function createCandidateGate(deps: CandidateGateDeps): CandidateGate {
  const timeout = deps.timeoutMs ?? GATE_READ_TIMEOUT_MS;
  let lastBook: BookEntry[] | null = null;
  const readinessByCandidate = new Map<string, GateReadiness>();
  const announced = new Set<LateRead>();

  const late = (read: LateRead, hadEarlier: boolean) => {
    console.warn(`[queue] ${read} read timed out; the gate went on without a fresh answer`);
    if (announced.has(read)) return;
    announced.add(read);
    deps.announce(LATE_TEXTS[read][hadEarlier ? 0 : 1]);
  };

  const currentOf = async () => {
    const picked = await deps.activeCandidate();
    return { picked, current: picked ?? deps.sessionUserId() };
  };

  const gate = async (start: string): Promise<GateAnswer> => {
    const first = await currentOf();
    let judgement: BookCheck = { inBook: null, bookSize: null };
    if (deps.isOperator()) {
      const read = await withTimeout(deps.readBook(), timeout);
      if (read.timedOut) {
        const earlier = lastBook ?? deps.knownBook?.() ?? null;
        judgement = lastBookCheck(earlier, first.current);
        late("book", earlier !== null);
      } else {
        announced.delete("book");
        if (read.value) lastBook = read.value;
        judgement = bookCheck(read.value, first.current);
      }
    }
    const stopFor = (current: string, picked: string | null) =>
      candidateStopReason({
        startCandidate: start,
        currentCandidate: current,
        picked: picked !== null,
        inBook: judgement.inBook,
        bookSize: judgement.bookSize,
      });
    const firstStop = stopFor(first.current, first.picked);
    if (firstStop) return { ok: false, stop: firstStop };

    const readiness = await withTimeout(
      deps.readReadiness(first.current).catch(() => null),
      timeout,
    );
    let known: GateReadiness | null;
    if (readiness.timedOut) {
      const remembered = readinessByCandidate.get(first.current);
      known = remembered ? { ...remembered, readyGate: false } : null;
      late("readiness", remembered !== undefined);
    } else {
      announced.delete("readiness");
      known = readiness.value;
      if (known) readinessByCandidate.set(first.current, known);
    }
    if (known?.structural) return { ok: false, stop: "profile-missing-structural" };

    const again = await currentOf();
    const secondStop = stopFor(again.current, again.picked);
    if (secondStop) return { ok: false, stop: secondStop };
    return { ok: true, candidate: again.current };
  };

  return Object.assign(gate, {
    lastReadiness: (candidate: string) => readinessByCandidate.get(candidate),
    lastBook: () => lastBook ?? deps.knownBook?.() ?? null,
  });
}
