import { describe, expect, it } from "vitest";
import { formatBackendError } from "./formatBackendError";

const cyclic: Record<string, unknown> = { status: 500 };
cyclic.self = cyclic;

describe("formatBackendError", () => {
  it.each([
    ["an error object", new Error("Failed to fetch"), "Failed to fetch"],
    ["null", null, "null"],
    ["undefined", undefined, "undefined"],
    [
      "message, text code and hint",
      { message: "permission denied for table jobs", code: "42501", hint: "Sign in again" },
      "permission denied for table jobs (42501)\n  hint: Sign in again",
    ],
    ["a numeric code, left out", { message: "Bad gateway", code: 502 }, "Bad gateway"],
    [
      "code, hint and details",
      {
        message: "duplicate key",
        code: "23505",
        hint: "Retry",
        details: "Key (run_id)=(x) exists.",
      },
      "duplicate key (23505)\n  hint: Retry\n  Key (run_id)=(x) exists.",
    ],
    ["details without a hint", { message: "m", details: "d" }, "m\n  d"],
    [
      "null hint and details",
      { message: "m", code: "PGRST002", hint: null, details: null },
      "m (PGRST002)",
    ],
    ["an object without a text message", { status: 503, message: 7 }, '{"status":503,"message":7}'],
    ["an object that is not JSON", cyclic, "[object Object]"],
    ["an object without a prototype", Object.create(null), "{}"],
    ["a text", "network down", "network down"],
    ["a number", 404, "404"],
  ])("formats %s", (_name, failure, expected) => {
    expect(formatBackendError(failure)).toBe(expected);
  });

  it("never fails, even on values whose text form throws", () => {
    const hostile = new Proxy(
      {},
      {
        get() {
          throw new Error("trap");
        },
      },
    );
    expect(typeof formatBackendError(hostile)).toBe("string");
    expect(typeof formatBackendError(Symbol("s"))).toBe("string");
  });
});
