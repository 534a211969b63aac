import { describe, expect, it } from "vitest";
import { PREFERENCE_DEFAULTS } from "../preferences";
import { claudePlanCopy } from "./claudePlanCopy";
import {
  cloudObserverAddress,
  cloudServerError,
  editedPreferences,
  numberRules,
  readNumberEntry,
  settledNumber,
  normalisedCloudServer,
} from "./editedPreferences";
import { diagnosticsLines } from "./WorkerCard";

describe("editedPreferences", () => {
  it("shows the defaults for a missing or unreadable record", () => {
    expect(editedPreferences(undefined)).toEqual(PREFERENCE_DEFAULTS);
    expect(editedPreferences(["not", "a", "record"])).toEqual(PREFERENCE_DEFAULTS);
  });

  it("cleans members of the wrong type and keeps everything else as stored", () => {
    const edited = editedPreferences({
      dry_run: "yes",
      lanes: "4",
      min_coverage: null,
      max_cost_usd: Number.NaN,
      letter_salutation: 12,
      cloud_endpoint: { url: "x" },
      generation_model: "gpt-x",
      claude_plan: "on",
      run_on: "cloud",
      max_projects: 3,
      openai_api_key: "sk-old",
    });
    expect(edited).toEqual({
      ...PREFERENCE_DEFAULTS,
      generation_model: "gpt-x",
      run_on: "cloud",
      max_projects: 3,
    });
    expect(Object.values(edited)).not.toContain(undefined);
  });

  it("keeps stored values of the right type even out of the page's ranges", () => {
    expect(editedPreferences({ lanes: 20, max_cost_usd: 3.5 })).toMatchObject({
      lanes: 20,
      max_cost_usd: 3.5,
    });
  });
});

describe("number fields", () => {
  const rules = numberRules(10);
  it.each([
    // field, typed text, what typing it does, where the field settles from a stored value of 5
    ["lanes", "", { kind: "empty" }, 1],
    ["lanes", "4", { kind: "value", value: 4 }, 4],
    ["lanes", "2.7", { kind: "value", value: 2 }, 2],
    ["lanes", "14", { kind: "refused", message: "Enter a number from 1 to 10." }, 5],
    ["lanes", "0", { kind: "refused", message: "Enter a number from 1 to 10." }, 5],
    ["cloud_lanes", "", { kind: "empty" }, 1],
    ["cloud_lanes", "2.5", { kind: "value", value: 2.5 }, 2.5],
    ["cloud_lanes", "11", { kind: "refused", message: "Enter a number from 1 to 10." }, 5],
    ["min_coverage", "", { kind: "empty" }, 5],
    ["min_coverage", "0", { kind: "value", value: 0 }, 0],
    ["min_coverage", "150", { kind: "refused", message: "Enter a number from 0 to 100." }, 5],
    ["max_cost_usd", "", { kind: "empty" }, 5],
    ["max_cost_usd", "0", { kind: "refused", message: "Enter a number from 0.1 to 10." }, 5],
    ["max_cost_usd", "-5", { kind: "refused", message: "Enter a number from 0.1 to 10." }, 5],
    ["max_cost_usd", "0.5", { kind: "value", value: 0.5 }, 0.5],
    ["max_cost_usd", "1e", { kind: "refused", message: "Enter a number." }, 5],
  ] as const)("%s %j", (field, text, entry, settled) => {
    expect(readNumberEntry(text, rules[field])).toEqual(entry);
    expect(settledNumber(text, rules[field], 5)).toBe(settled);
  });

  it("takes the user's lane limit as the upper bound", () => {
    expect(readNumberEntry("6", numberRules(4).lanes)).toEqual({
      kind: "refused",
      message: "Enter a number from 1 to 4.",
    });
  });
});

describe("the cloud server field", () => {
  it.each([
    ["", null],
    ["   ", null],
    ["https://cloud.example.com/", null],
    ["http://127.0.0.1:8787", null],
    ["http://cloud.example.com", "Cloud connections require HTTPS."],
    ["https://cloud.example.com/api", "Enter the cloud server’s HTTPS origin."],
    ["cloud.example.com", "Enter the cloud server's HTTPS origin."],
  ])("%j", (entry, error) => {
    expect(cloudServerError(entry)).toBe(error);
  });

  it("saves the origin and opens the observer of the entry or the default", () => {
    expect(normalisedCloudServer(" https://cloud.example.com/ ")).toBe("https://cloud.example.com");
    expect(normalisedCloudServer("  ")).toBe("");
    expect(cloudObserverAddress("https://cloud.example.com/", "https://d.example")).toBe(
      "https://cloud.example.com/observer/",
    );
    expect(cloudObserverAddress("http://bad.example", "https://d.example/")).toBe(
      "https://d.example/observer/",
    );
  });
});

describe("claudePlanCopy", () => {
  const help = "HELP";
  it.each([
    [
      { installed: true, signed_in: true, email: " a@b.c ", plan: " Max " },
      true,
      "Claude Code is signed in as a@b.c (Max plan).",
    ],
    [
      { installed: true, signed_in: true, email: " ", plan: null },
      true,
      "Claude Code is signed in.",
    ],
    [{ installed: true, signed_in: false, reason: "  " }, false, "Claude Code is not signed in."],
    [
      { installed: false, signed_in: false },
      false,
      "Claude Code is not installed on this computer.",
    ],
    [{ installed: true, signed_in: false, reason: " Token expired " }, false, "Token expired"],
  ])("%j", (status, ready, line) => {
    expect(claudePlanCopy(status, help)).toEqual({ ready, line, help: ready ? null : help });
  });
});

describe("worker diagnostics lines", () => {
  const diagnostics = {
    mode: "" as const,
    command: "node bridge.js",
    cwd: "/",
    node_exists: true,
    bridge_exists: false,
    last_error: "spawn failed",
  };
  it("shows the diagnostics only while not connected, without repeating the failure", () => {
    const down = { checking: false, connected: false, message: "bridge exited", diagnostics };
    expect(diagnosticsLines(down)).toEqual([
      "mode: unknown",
      "command: node bridge.js",
      "spawn failed",
    ]);
    expect(diagnosticsLines({ ...down, message: "spawn failed" })).toEqual([
      "mode: unknown",
      "command: node bridge.js",
    ]);
    expect(diagnosticsLines({ ...down, connected: true })).toEqual([]);
  });
});
