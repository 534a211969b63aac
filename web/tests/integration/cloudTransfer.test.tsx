// The transfer hook against the cloud server stand-in: chunks, an unfinished transfer and its
// retry, sign-in that expired, and the server's lane figures taken with care.
import { act, render, renderHook, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../src/host/testing/hostFake";
import { settingsKeys } from "../../src/shell/settingsKeys";
import { settingsStore } from "../../src/shell/settingsStore";
import type { QueueEntry } from "../../src/runs/queue/queueRecords";
import { useLocalBackend } from "./localBackend";

const creds = vi.hoisted(() => ({ token: "" }));
vi.mock("../../src/runs/cloud/cloudCredentials", () => ({
  cloudCredentials: async () => ({ token: creds.token, connectorToken: null }),
}));

const { useCloudTransfer } = await import("../../src/runs/cloud/useCloudTransfer");
const { CloudStatusLine } = await import("../../src/runs/cloud/CloudStatusLine");
const { splitTransfer } = await import("../../src/runs/cloud/splitTransfer");
const { readDeviceScopes } = await import("../../src/runs/cloud/deviceScopes");

const { available, signedIn, cloudUrl } = useLocalBackend();
let host: FakeHost;
let userId = "";

// The page's settings store opens its file once; one fake host serves the whole file.
beforeAll(async () => {
  host = installFakeHost();
  if (!available) return;
  const signed = await signedIn("jordan.lee@pelbrook.test");
  userId = signed.userId;
  creds.token = (await signed.client.auth.getSession()).data.session!.access_token;
});
beforeEach(async () => {
  await settingsStore.deleteAndSave(settingsKeys.cloudBeta(userId, userId));
  await settingsStore.set(settingsKeys.config, { cloud_endpoint: cloudUrl() });
});
afterEach(() => vi.unstubAllGlobals());
afterAll(() => host.uninstall());

const entries = (count: number, word = "role"): QueueEntry[] =>
  Array.from({ length: count }, (_, i) => ({
    url: `https://jobs.example.com/acme/${word}-${i}-${Math.random().toString(36).slice(2)}`,
    candidateUserId: userId,
  }));

function mountHook(queue: QueueEntry[]) {
  return renderHook(() =>
    useCloudTransfer({
      candidate: userId,
      operator: userId,
      queue,
      ready: true,
      localBusy: false,
      preflight: () => true,
    }),
  );
}
const tick = (times: number) =>
  fetch(`${cloudUrl()}/__test/tick`, { method: "POST", body: JSON.stringify({ times }) });
const health = (body: object) =>
  fetch(`${cloudUrl()}/__test/health`, { method: "POST", body: JSON.stringify(body) });

describe.runIf(available)("useCloudTransfer", () => {
  it("sends 45 roles as three chunks; a failure after the first leaves it pending; retrying sends the same ids and finishes", async () => {
    const { result } = mountHook(entries(45));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    await act(() => result.current.reconnect());
    expect(result.current.connected).toBe(true);

    const realFetch = globalThis.fetch;
    const posted: string[] = [];
    vi.stubGlobal("fetch", async (input: RequestInfo | URL, init?: RequestInit) => {
      if (String(input).endsWith("/v1/batches") && init?.method === "POST") {
        posted.push(JSON.parse(String(init.body)).batch_id);
        if (posted.length === 2)
          return Response.json({ error: "worker pool restarting" }, { status: 500 });
      }
      return realFetch(input, init);
    });
    act(() => result.current.prepare({ count: 45, lanes: 3, dryRun: false }));
    expect(result.current.confirm?.jobs).toHaveLength(45);
    const transfer = result.current.confirm!;
    act(() => result.current.startConfirmed());
    await waitFor(() => expect(result.current.error).not.toBe(""));
    expect(result.current.error).toBe(
      "worker pool restarting. Reconnect or retry this transfer to resolve its status.",
    );
    expect(result.current.pending?.manifest.batch_id).toBe(transfer.batch_id);
    expect(result.current.batches.map((b) => b.id)).toEqual([transfer.batch_id]);
    const stored = host.savedSettings()[settingsKeys.cloudBeta(userId, userId)] as {
      pending: unknown;
    };
    expect(stored.pending).toMatchObject({ manifest: { batch_id: transfer.batch_id } });

    act(() => result.current.retryTransfer());
    await waitFor(() => expect(result.current.pending).toBeNull());
    await waitFor(() => expect(result.current.working).toBe(false));
    const ids = (await splitTransfer(transfer)).map((c) => c.batch_id);
    expect(posted).toEqual([ids[0], ids[1], ids[0], ids[1], ids[2]]);
    expect(result.current.error).toBe("");
    expect(new Set(result.current.batches.map((b) => b.id))).toEqual(new Set(ids));
  });

  it("a page that comes back asks the server at once: it clears a transfer whose chunks are all there, and their runs sync in the background", async () => {
    const first = mountHook(entries(2));
    await waitFor(() => expect(first.result.current.loaded).toBe(true));
    await act(() => first.result.current.reconnect());
    const realFetch = globalThis.fetch;
    vi.stubGlobal("fetch", async (input: RequestInfo | URL, init?: RequestInit) => {
      const reply = await realFetch(input, init);
      if (String(input).endsWith("/v1/batches") && init?.method === "POST")
        throw new TypeError("network down");
      return reply;
    });
    act(() => first.result.current.prepare({ count: 2, lanes: 1, dryRun: true }));
    await waitFor(() =>
      expect(first.result.current.error).toMatch(/^Cloud connection unavailable/),
    );
    expect(first.result.current.pending).not.toBeNull();
    vi.unstubAllGlobals();
    first.unmount();
    // This device has not yet recorded that it syncs the candidate's runs.
    await settingsStore.deleteAndSave(settingsKeys.cloudDeviceScopes(userId));

    // Back on the page: no Reconnect, no wait for the next poll.
    const second = mountHook([]);
    await waitFor(() => expect(second.result.current.connected).toBe(true), { timeout: 3000 });
    await waitFor(() => expect(second.result.current.pending).toBeNull());
    expect(await readDeviceScopes(userId)).toEqual([
      { candidate: userId, endpoint: new URL(cloudUrl()).origin },
    ]);
  });

  it("reports roles waiting for a fresh sign-in, and reconnecting resumes them", async () => {
    await health({ reset: true });
    const { result } = mountHook([]);
    await waitFor(() => expect(result.current.loaded).toBe(true));
    const queued = entries(1, "reauth");
    const { result: sender } = mountHook(queued);
    await waitFor(() => expect(sender.current.loaded).toBe(true));
    await act(() => sender.current.reconnect());
    act(() => sender.current.prepare({ count: 1, lanes: 1, dryRun: true }));
    await waitFor(() =>
      expect(sender.current.batches.some((b) => b.jobs[0]?.url === queued[0]!.url)).toBe(true),
    );
    await tick(1);
    await act(() => result.current.refresh());
    const mine = () => result.current.waiting.filter((w) => w.job.url === queued[0]!.url);
    expect(mine().map((w) => w.needsAuth)).toEqual([true]);
    render(<CloudStatusLine cloud={result.current} dryRun={false} localBusy={false} lanes={3} />);
    expect(screen.getByText("Cloud sign-in expired · 1 role is waiting")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Reconnect" })).toBeTruthy();
    await act(() => result.current.reconnect());
    expect(mine().some((w) => w.needsAuth)).toBe(false);
  });

  it.each([
    [{ max_lanes: -4, max_transfer_jobs: 0 }, 1, 1000],
    [{ max_lanes: 2.5, max_transfer_jobs: 5000 }, 1, 1000],
    [{ max_lanes: 9_999_999, max_transfer_jobs: 40 }, 50, 40],
    [{ max_lanes: "6" }, 1, 1000],
  ])("health %j gives %i lanes and a limit of %i", async (figures, lanes, limit) => {
    await health({ reset: true });
    await health(figures);
    const { result } = mountHook(entries(3));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    await act(() => result.current.reconnect());
    expect([result.current.maxLanes, result.current.maxTransfer]).toEqual([lanes, limit]);
    act(() => result.current.prepare({ count: 3, lanes: 1000, dryRun: false }));
    expect(result.current.confirm?.lanes).toBe(lanes);
    await health({ reset: true });
  });
});
