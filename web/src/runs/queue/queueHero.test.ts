import { describe, expect, it } from "vitest";
import { queueHeroFigures, queueHeroLine, queueHeroTitle, type QueueHeroFacts } from "./queueHero";

const idle: QueueHeroFacts = {
  working: false,
  stopping: false,
  running: 0,
  cloudRunning: 0,
  ready: 0,
  review: 0,
  waitingOnCloud: 0,
  finished: 0,
  batchDone: 0,
  queued: 0,
  batchCostUsd: null,
};

describe("queue page headline", () => {
  it.each([
    [
      { ready: 7, review: 2 },
      "7 roles ready.",
      "Press Apply to all when you're ready, or run them one at a time.",
    ],
    [
      { ready: 1 },
      "1 role ready.",
      "Press Apply to all when you're ready, or run them one at a time.",
    ],
    [{ review: 2 }, "2 roles need review.", expect.stringMatching(/^Cloud applications are back/)],
    [{ review: 1 }, "1 roles need review.", expect.stringMatching(/^Cloud applications are back/)],
    [{ working: true }, "No agents working.", expect.stringMatching(/^Each lane is its own agent/)],
    [
      { working: true, running: 1, stopping: true },
      "1 agent working.",
      "Finishing the runs in flight; nothing new starts.",
    ],
    [{ working: true, running: 2, cloudRunning: 1 }, "3 agents working.", expect.any(String)],
    [{ finished: 3, waitingOnCloud: 1 }, "All quiet.", "1 role is waiting on the cloud."],
    [{}, "Nothing in flight.", "Queue some matches, or paste URLs below to add them."],
  ])("%j", (facts, title, line) => {
    const f = { ...idle, ...facts };
    expect([queueHeroTitle(f), queueHeroLine(f)]).toEqual([title, line]);
  });

  it("shows figures while working or after a batch, with the cost only when costs are shown", () => {
    expect(queueHeroFigures(idle)).toBeNull();
    expect(queueHeroFigures({ ...idle, working: true, running: 2, batchDone: 1, queued: 4 })).toBe(
      "2 active · 1 done · 4 queued",
    );
    expect(queueHeroFigures({ ...idle, batchDone: 3, cloudRunning: 1, batchCostUsd: 1.234 })).toBe(
      "0 active · 1 on cloud · 3 done · 0 queued · $1.23 this batch",
    );
  });
});
