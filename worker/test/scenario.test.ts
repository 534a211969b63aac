import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { outcomeWord, scenarioFor } from "../src/apply/scenario";

describe("outcome words in the posting link", () => {
  it("reads whole words of the path only, in path order, ignoring case", () => {
    const cases: Array<[string, string | null]> = [
      ["https://jobs.example.com/acme/FAIL", "fail"],
      ["https://jobs.example.com/acme/fail-fast/1", "fail"],
      ["https://jobs.example.com/acme/failure", null],
      ["https://jobs.example.com/hang/then/fail", "hang"],
      ["https://jobs.example.com/acme/1?outcome=fail#crash", null],
      ["https://fail.example.com/acme/1", null],
      ["https://jobs.example.com/toString/constructor", null],
      ["not a link", null],
    ];
    for (const [url, word] of cases) assert.equal(outcomeWord(url), word, url);
  });

  const base = { dryRun: false, acceptsDeferred: true, employerLimitOverride: false };
  it("chooses the run's ending from the word and the caller's flags", () => {
    const cases: Array<[string, Partial<typeof base>, string, string]> = [
      ["https://x.test/jobs/1", {}, "APPLIED", "reply"],
      ["https://x.test/jobs/1", { dryRun: true }, "DRY_RUN_OK", "reply"],
      ["https://x.test/jobs/fail", { dryRun: true }, "FAILED", "reply"],
      ["https://x.test/jobs/defer", {}, "DEFERRED", "reply"],
      ["https://x.test/jobs/defer", { acceptsDeferred: false }, "FAILED", "reply"],
      ["https://x.test/jobs/limit", {}, "FAILED", "reply"],
      ["https://x.test/jobs/limit", { employerLimitOverride: true }, "APPLIED", "reply"],
      ["https://x.test/jobs/crash", {}, "APPLIED", "crash"],
      ["https://x.test/jobs/hang", {}, "APPLIED", "hang"],
      ["https://x.test/jobs/busy", {}, "DEFERRED", "reply"],
      ["https://x.test/jobs/busy", { deferredBefore: true } as never, "APPLIED", "reply"],
      ["https://x.test/jobs/busy", { acceptsDeferred: false }, "FAILED", "reply"],
      ["https://x.test/jobs/rejected", {}, "FAILED", "reply"],
    ];
    for (const [url, flags, code, ending] of cases) {
      const scenario = scenarioFor({ ...base, ...flags, url });
      assert.equal(scenario.resultCode, code, `${url} ${JSON.stringify(flags)}`);
      assert.equal(scenario.ending, ending, url);
    }
    assert.equal(scenarioFor({ ...base, acceptsDeferred: false, url: "https://x.test/defer" }).retryAfterMs, undefined);
  });
});
