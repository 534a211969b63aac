import { afterEach, describe, expect, it, vi } from "vitest";
import { INTERFACE_WEIGHTS, loadInterfaceFace, settledWithin } from "./firstScreen";

afterEach(() => vi.useRealTimers());

describe("what the first render waits for", () => {
  it("waits for every piece of work, failed ones included, but never past the limit", async () => {
    vi.useFakeTimers();
    let finished = false;
    void settledWithin([Promise.resolve(1), Promise.reject(new Error("x"))], 250).then(
      () => (finished = true),
    );
    await vi.advanceTimersByTimeAsync(0);
    expect(finished).toBe(true);

    finished = false;
    void settledWithin([new Promise(() => undefined)], 250).then(() => (finished = true));
    await vi.advanceTimersByTimeAsync(249);
    expect(finished).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(finished).toBe(true);
  });

  it("loads each weight of the interface face, and settles though a load fails", async () => {
    const load = vi.fn((font: string) =>
      font.startsWith("700") ? Promise.reject(new Error("bad file")) : Promise.resolve([]),
    );
    await expect(loadInterfaceFace({ load })).resolves.toBeDefined();
    expect(load.mock.calls.map(([font]) => font)).toEqual(
      INTERFACE_WEIGHTS.map((weight) => `${weight} 1em Inter`),
    );
  });
});
