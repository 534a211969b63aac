import { describe, expect, it } from "vitest";
import { chooseEndpoint, sendableEntries } from "./cloudTransferModel";
import { cloudStatusText, type StatusLineFacts } from "./cloudStatusText";
import type { CloudBatch } from "./cloudTypes";

const batch = (status: string): CloudBatch => ({
  id: "b",
  owner: "o",
  candidate_user_id: "c",
  dry_run: false,
  created_at: "",
  jobs: [{ id: "j", url: "u", status }],
});

describe("the transfer's server", () => {
  it.each([
    [
      "a pending transfer's",
      {
        endpoint: "https://s.example",
        active: [],
        pending: { endpoint: "https://p.example", manifest: {} as never },
      },
      "https://p.example",
    ],
    [
      "the stored one with active work",
      { endpoint: "https://s.example", active: [batch("running")], pending: null },
      "https://s.example",
    ],
    [
      "the Preferences' one",
      { endpoint: "https://s.example", active: [batch("finished")], pending: null },
      "https://pref.example",
    ],
  ])("is %s", (_name, state, expected) => {
    expect(chooseEndpoint(state, "https://pref.example", "https://default.example")).toBe(expected);
  });

  it("falls back to the stored server, then the default", () => {
    expect(
      chooseEndpoint(
        { endpoint: "https://s.example", active: [], pending: null },
        "",
        "https://d.example",
      ),
    ).toBe("https://s.example");
    expect(
      chooseEndpoint({ endpoint: null, active: [], pending: null }, "", "https://d.example"),
    ).toBe("https://d.example");
  });
});

it("sends neither returned cloud jobs, nor overridden limits, nor iCIMS postings", () => {
  const base = { candidateUserId: "c" };
  const entries = [
    { ...base, url: "https://boards.greenhouse.io/acme/jobs/1" },
    {
      ...base,
      url: "https://x.example/a",
      cloudFallback: { runId: "r", batchId: "b", endpoint: "e", reason: "", reviewRequired: false },
    },
    { ...base, url: "https://x.example/b", employerLimitOverride: true as const },
    { ...base, url: "https://careers-acme.icims.com/jobs/1234/analyst/job" },
    // A company site on an iCIMS host, and iCIMS's EU domain, stay here too.
    { ...base, url: "https://careers.icims.com/careers-home" },
    { ...base, url: "https://uk-acme.icims.eu/jobs/77/job" },
  ];
  expect(sendableEntries(entries).map((e) => e.url)).toEqual([
    "https://boards.greenhouse.io/acme/jobs/1",
  ]);
});

describe("the cloud status line", () => {
  const facts: StatusLineFacts = {
    connected: true,
    observing: true,
    error: "",
    capacity: { available_lanes: 3, available_queue_slots: 0 },
    maxLanes: 6,
    lanes: 5,
    dryRun: false,
    delegatedDryRuns: true,
    delegatedExecution: false,
    needAuth: 0,
  };
  it.each([
    [{ needAuth: 2 }, "Cloud sign-in expired · 2 roles are waiting"],
    [
      {},
      "Cloud connected · 3 of 6 lanes free · the server queue is full, retry later · reconnect when sign-in expires",
    ],
    [
      { capacity: { available_lanes: 12, available_queue_slots: 4 }, maxLanes: 4 },
      "Cloud connected · 4 of 4 lanes free · reconnect when sign-in expires",
    ],
    [
      { capacity: { available_lanes: 4, available_queue_slots: 4 }, maxLanes: 4, lanes: 3 },
      "Cloud connected · 3 of 4 lanes free · reconnect when sign-in expires",
    ],
    [
      { capacity: null, dryRun: true },
      "Cloud connected · up to 6 lanes · keeps going after you close the app",
    ],
    [{ connected: false, error: "x" }, "Cloud unavailable · retrying"],
    [{ connected: false }, "Connecting to the cloud…"],
    [{ connected: false, observing: false }, "Connect to send roles to the cloud."],
  ])("%j reads %s", (over, text) => {
    expect(cloudStatusText({ ...facts, ...over })).toBe(text);
  });
});
