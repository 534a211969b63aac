// The run history's backend reads, and a cloud run synced from the cloud server stand-in into
// the (fake) host's store, against the local stand-ins.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createHash } from "node:crypto";
import { linkedRunIds, readRunFacts, setEmployerResponse } from "../../src/runs/history/runFacts";
import { cloudRequest } from "../../src/runs/cloud/cloudRequest";
import { CloudFileFailures, syncCloudRun } from "../../src/runs/cloud/syncCloudRun";
import type { CloudBatch } from "../../src/runs/cloud/cloudTypes";
import type { RunSummary } from "../../src/engine/bridgeTypes";
import { runSummary } from "../../src/runs/history/testing/runSummary";
import { installFakeHost, type FakeHost } from "../../src/host/testing/hostFake";
import { createSettingsStore } from "../../src/shell/settingsStore";
import { useLocalBackend } from "./localBackend";

const { available, signedIn, cloudUrl } = useLocalBackend();
const JORDAN = "jordan.lee@pelbrook.test";

const summary = (key: string): RunSummary =>
  runSummary({ run_dir: `/runs/${key}`, name: key, server_run_id: key });

describe.runIf(available)("history reads", () => {
  it("links the candidate's run ids, reads their facts, and records an employer response", async () => {
    const { client, userId } = await signedIn(JORDAN);
    const scope = { userId, enforcedBy: "session" as const };
    const ids = await linkedRunIds(client, scope);
    expect(ids.length).toBeGreaterThanOrEqual(20);
    expect(new Set(ids).size).toBe(ids.length);
    const runs = [
      summary(ids[0]!),
      { ...summary(ids[0]!), run_dir: "/runs/copy" },
      summary(ids[1]!),
      { ...summary("x"), server_run_id: null },
    ];
    const facts = await readRunFacts(client, scope, runs);
    expect(facts?.has(runs[0]!.run_dir)).toBe(true);
    expect(facts?.has(runs[1]!.run_dir)).toBe(false);
    expect(facts?.has(runs[3]!.run_dir)).toBe(false);
    const all = await readRunFacts(client, scope, ids.slice(0, 100).map(summary));
    const applied = [...all!.values()].find((f) => f.outcome === "applied");
    expect(applied?.rowId).toBeTruthy();
    const saved = await setEmployerResponse(client, applied!.rowId!, "interview");
    expect(saved.status).toBe("interview");
    expect(typeof saved.at).toBe("string");
  });
});

describe.runIf(available)("a cloud run synced from the stand-in", () => {
  let host: FakeHost;
  beforeEach(() => {
    host = installFakeHost();
  });
  afterEach(() => host.uninstall());

  it("stores verified files and the merged manifest; a tampered file is refused and stored on the next pass", async () => {
    const { client, userId } = await signedIn(JORDAN);
    const token = (await client.auth.getSession()).data.session!.access_token;
    const origin = cloudUrl();
    const batchId = crypto.randomUUID();
    await cloudRequest(origin, token, "/v1/batches", {
      batch_id: batchId,
      candidate_user_id: userId,
      lanes: 1,
      dry_run: false,
      jobs: [{ url: "https://boards.example.com/acme/fail-longrun-analyst" }],
    });
    await fetch(`${origin}/__test/tick`, { method: "POST", body: JSON.stringify({ times: 10 }) });
    const { batches } = await cloudRequest<{ batches: CloudBatch[] }>(
      origin,
      token,
      `/v1/batches?candidate=${userId}&summary=1`,
    );
    const run = batches.find((b) => b.id === batchId)!.jobs[0]!;
    expect(run.status).toBe("finished");

    await fetch(`${origin}/__test/faults`, {
      method: "POST",
      body: JSON.stringify({
        kind: "digest",
        path: "resume-tailoring/tailored-resume.pdf",
        times: 1,
      }),
    });
    const store = createSettingsStore();
    const first = syncCloudRun(origin, token, userId, userId, batchId, run.id, store);
    await expect(first).rejects.toBeInstanceOf(CloudFileFailures);
    const saved = host.callsOf("save_cloud_artifact") as Array<{
      relativePath: string;
      bytes: number[];
      sha256: string;
    }>;
    expect(saved.map((s) => s.relativePath)).not.toContain("resume-tailoring/tailored-resume.pdf");
    expect(saved.map((s) => s.relativePath)).toEqual(
      expect.arrayContaining([
        "result.json",
        "cover-letter-tailoring/cover-letter.pdf",
        "screenshots/failure-final.png",
        "cloud-steps/0000000003.json",
        "cloud-state.json",
      ]),
    );
    for (const s of saved)
      expect(createHash("sha256").update(Uint8Array.from(s.bytes)).digest("hex")).toBe(s.sha256);

    const state = await syncCloudRun(origin, token, userId, userId, batchId, run.id, store);
    expect(state.files["resume-tailoring/tailored-resume.pdf"]?.path).toMatch(
      /tailored-resume\.pdf$/,
    );
    const stateFile = JSON.parse(
      new TextDecoder().decode(
        Uint8Array.from((host.callsOf("save_cloud_artifact").at(-1) as { bytes: number[] }).bytes),
      ),
    );
    expect(stateFile.run_id).toBe(run.id);
    expect(stateFile.artifacts.length).toBe(Object.keys(state.files).length);
  });
});
