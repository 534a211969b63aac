import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { createSettingsStore, type SettingsStore } from "../../shell/settingsStore";
import { readCloudAssetState } from "./cloudAssetState";
import { ARTIFACT_CHANGED, INTEGRITY_FAILED } from "./artifactDownload";
import { onCloudRunSynced, SCREENSHOT_PAGING, STEP_PAGING, syncCloudRun } from "./syncCloudRun";
import {
  digest,
  fakeCloud,
  fileEntry,
  IDS,
  ORIGIN,
  page,
  type FakeCloud,
} from "./testing/fakeCloudFetch";

let host: FakeHost;
let cloud: FakeCloud;
let settingsStore: SettingsStore;

const resume = fileEntry("resume-tailoring/tailored-resume.pdf", "%PDF-1.4 resume");
const result = fileEntry("result.json", '{"result_code":"APPLIED"}');
const empty = fileEntry("form-check.json", "");

beforeEach(() => {
  host = installFakeHost();
  settingsStore = createSettingsStore();
  cloud = fakeCloud();
  vi.stubGlobal("fetch", cloud.fetch);
  for (const f of [resume, result, empty]) cloud.files.set(f.entry.path, f.bytes);
});
afterEach(() => {
  vi.unstubAllGlobals();
  host.uninstall();
});

const sync = (run = IDS.run, token = "tok") =>
  syncCloudRun(ORIGIN, token, IDS.operator, IDS.candidate, IDS.batch, run, settingsStore);
const key = { operator: IDS.operator, candidate: IDS.candidate, run: IDS.run };
const savedPaths = () =>
  host.callsOf("save_cloud_artifact").map((p) => (p as { relativePath: string }).relativePath);
const savedState = () => {
  const call = host
    .callsOf("save_cloud_artifact")
    .find((p) => (p as { relativePath: string }).relativePath === "cloud-state.json");
  return call
    ? JSON.parse(new TextDecoder().decode(new Uint8Array((call as { bytes: number[] }).bytes)))
    : null;
};

describe("a sync pass", () => {
  it("stores every file, then the first page re-encoded as cloud-state.json, and tells listeners once", async () => {
    const first = page([resume.entry, result.entry, empty.entry]);
    cloud.pages.set("", first);
    const told = vi.fn();
    const stop = onCloudRunSynced(told);
    const state = await sync();
    expect(savedPaths()).toEqual([
      resume.entry.path,
      result.entry.path,
      "form-check.json",
      "cloud-state.json",
    ]);
    const stateCall = host.callsOf("save_cloud_artifact").at(-1) as {
      bytes: number[];
      sha256: string;
    };
    expect(new TextDecoder().decode(new Uint8Array(stateCall.bytes))).toBe(
      `${JSON.stringify(first, null, 2)}\n`,
    );
    expect(stateCall.sha256).toBe(digest(new Uint8Array(stateCall.bytes)));
    expect(state.revision).toBe(first.revision);
    expect(state.statePath).toMatch(/cloud-state\.json$/);
    expect(Object.keys(state.files)).toEqual([
      resume.entry.path,
      result.entry.path,
      "form-check.json",
    ]);
    expect(await readCloudAssetState(key, settingsStore)).toEqual(state);
    expect(told).toHaveBeenCalledExactlyOnceWith(key);

    // Nothing changed: no download, no notice; cloud-state.json is stored again.
    cloud.requests.length = 0;
    await sync();
    expect(cloud.requests.filter((r) => r.includes("/artifacts"))).toEqual([]);
    expect(told).toHaveBeenCalledTimes(1);
    stop();
  });

  it("merges screenshot and step pages: a later entry of a path wins in its first place", async () => {
    const shotA = fileEntry("screenshots/001_form.png", "a");
    const shotA2 = fileEntry("screenshots/001_form.png", "a2");
    const shotB = fileEntry("screenshots/002_done.png", "b");
    const chunk = fileEntry("cloud-steps/0000000002.json", "{}");
    cloud.files.set(shotA.entry.path, shotA2.bytes);
    cloud.files.set(shotB.entry.path, shotB.bytes);
    cloud.files.set(chunk.entry.path, chunk.bytes);
    cloud.pages.set(
      "",
      page([resume.entry, shotA.entry], {
        revision: "r1",
        screenshots: { next_after: "t1" },
        steps: { next_after: "cloud-steps/0000000001.json" },
      }),
    );
    cloud.pages.set(
      "shots:t1",
      page([shotB.entry, shotA2.entry], { revision: "r2", screenshots: { next_after: "" } }),
    );
    cloud.pages.set(
      "steps:cloud-steps/0000000001.json",
      page([chunk.entry], { revision: "r3", steps: { next_after: "" } }),
    );
    const state = await sync();
    const stored = savedState();
    expect(
      stored.artifacts.map((a: { path: string; sha256: string }) => [a.path, a.sha256]),
    ).toEqual([
      [resume.entry.path, resume.entry.sha256],
      [shotA.entry.path, shotA2.entry.sha256],
      [shotB.entry.path, shotB.entry.sha256],
      [chunk.entry.path, chunk.entry.sha256],
    ]);
    expect(state.revision).toBe(digest(new TextEncoder().encode('["r1","r2","r3"]')));
    expect(stored.revision).toBe(state.revision);
    expect(stored.steps).toEqual({ next_after: "cloud-steps/0000000001.json" });
  });

  it.each([
    [
      "a repeated screenshot token",
      () => [
        ["", "t"],
        ["shots:t", "t"],
      ],
      SCREENSHOT_PAGING,
    ],
    ["a screenshot token of 268 characters", () => [["", "x".repeat(268)]], SCREENSHOT_PAGING],
    [
      "a 201st screenshot token",
      () => Array.from({ length: 202 }, (_, i) => [i ? `shots:t${i}` : "", `t${i + 1}`]),
      SCREENSHOT_PAGING,
    ],
  ])("fails on %s before any download or state", async (_name, build, message) => {
    for (const [pagingKey, next] of build()) {
      cloud.pages.set(
        pagingKey!,
        page(pagingKey ? [] : [resume.entry], { screenshots: { next_after: next! } }),
      );
    }
    await expect(sync()).rejects.toThrow(message);
    expect(savedPaths()).toEqual([]);
    expect(await readCloudAssetState(key, settingsStore)).toBeNull();
  });

  it("fails when a step page points back to a chunk already followed", async () => {
    const back = "cloud-steps/0000000001.json";
    cloud.pages.set("", page([resume.entry], { steps: { next_after: back } }));
    cloud.pages.set(`steps:${back}`, page([], { steps: { next_after: back } }));
    await expect(sync()).rejects.toThrow(STEP_PAGING);
  });

  it("never stores a tampered or changed file, stores the rest, and fetches it again on the next pass", async () => {
    cloud.pages.set("", page([resume.entry, result.entry]));
    cloud.serve = (path, bytes) => {
      if (path === resume.entry.path)
        return Uint8Array.from(bytes, (b, i) => (i === 0 ? b ^ 1 : b));
      if (path === result.entry.path) return new Response("{}", { status: 409 });
      return bytes;
    };
    await expect(sync()).rejects.toThrow(`${INTEGRITY_FAILED}: ${resume.entry.path} and 1 more`);
    expect(savedPaths()).toEqual(["cloud-state.json"]);
    const partial = await readCloudAssetState(key, settingsStore);
    expect(partial?.files).toEqual({});

    cloud.serve = undefined;
    const repaired = await sync();
    expect(Object.keys(repaired.files)).toEqual([resume.entry.path, result.entry.path]);
    expect(savedPaths()).toEqual([
      "cloud-state.json",
      resume.entry.path,
      result.entry.path,
      "cloud-state.json",
    ]);
  });

  it("keeps a copy verified earlier when its re-download fails", async () => {
    cloud.pages.set("", page([resume.entry]));
    const first = await sync();
    const kept = first.files[resume.entry.path];
    expect(kept?.hash).toBe(resume.entry.sha256);

    const newer = fileEntry(resume.entry.path, "%PDF-1.4 resume, second take");
    cloud.pages.set("", page([newer.entry], { revision: "r2" }));
    cloud.serve = () => new Response("{}", { status: 409 });
    await expect(sync()).rejects.toThrow(`${ARTIFACT_CHANGED}: ${resume.entry.path}`);
    const after = await readCloudAssetState(key, settingsStore);
    expect(after?.files[resume.entry.path]).toEqual(kept);
    expect(after?.revision).toBe("r2");
  });

  it("keeps a revision that is not text as it is, so a changed one still counts as a change", async () => {
    const told = vi.fn();
    const stop = onCloudRunSynced(told);
    cloud.pages.set("", page([result.entry], { revision: { seq: 1 } }));
    expect((await sync()).revision).toEqual({ seq: 1 });
    cloud.pages.set("", page([result.entry], { revision: { seq: 2 } }));
    await sync();
    expect(told).toHaveBeenCalledTimes(2);
    expect((await readCloudAssetState(key, settingsStore))?.revision).toEqual({ seq: 2 });
    const lastState = host.callsOf("save_cloud_artifact").at(-1) as { bytes: number[] };
    expect(JSON.parse(new TextDecoder().decode(new Uint8Array(lastState.bytes))).revision).toEqual({
      seq: 2,
    });
    await sync();
    expect(told).toHaveBeenCalledTimes(2);
    stop();
  });

  it("reports a 409 on its own as the changed-artifact text", async () => {
    cloud.pages.set("", page([result.entry]));
    cloud.serve = () => new Response("{}", { status: 409 });
    await expect(sync()).rejects.toThrow(`${ARTIFACT_CHANGED}: result.json`);
  });

  it("rewords a host that lacks the cloud commands", async () => {
    cloud.pages.set("", page([resume.entry]));
    host.handle("save_cloud_artifact", () => {
      throw "unknown command: save_cloud_artifact";
    });
    await expect(sync()).rejects.toThrow(
      "This app needs the cloud file sync update. Update and restart PelBrook, then retry file sync.",
    );
  });
});

describe("sync requests", () => {
  it("folds a request during a pass into one more pass with the newest token; both callers get its result", async () => {
    cloud.pages.set("", page([result.entry]));
    let second: Promise<unknown> | undefined;
    cloud.beforeManifest = () => {
      cloud.beforeManifest = undefined;
      second = sync(IDS.run, "newer");
    };
    const first = sync(IDS.run, "older");
    const [a, b] = await Promise.all([
      first,
      (async () => {
        await vi.waitFor(() => expect(second).toBeDefined());
        return second;
      })(),
    ]);
    expect(a).toBe(b);
    expect(cloud.requests.filter((r) => r.includes("/manifest"))).toHaveLength(2);
  });

  it("runs at most two runs at once; the third starts when one ends", async () => {
    const runs = [
      "55555555-5555-4555-8555-555555555551",
      "55555555-5555-4555-8555-555555555552",
      "55555555-5555-4555-8555-555555555553",
    ];
    const gates: Array<() => void> = [];
    const started: string[] = [];
    const base = cloud.fetch;
    vi.stubGlobal("fetch", async (input: RequestInfo | URL) => {
      const url = String(input);
      const run = runs.find((r) => url.includes(r))!;
      if (url.includes("/manifest")) {
        started.push(run);
        await new Promise<void>((open) => gates.push(open));
        return Response.json(page([], {}, run));
      }
      return base(input);
    });
    const all = runs.map((r) => sync(r));
    await vi.waitFor(() => expect(started).toHaveLength(2));
    await new Promise((r) => setTimeout(r, 20));
    expect(started).toEqual(runs.slice(0, 2));
    gates.shift()!();
    await vi.waitFor(() => expect(started).toHaveLength(3));
    gates.forEach((open) => open());
    await Promise.all(all);
  });
});
