import { createHash } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cloudOrigin, HTTPS_REQUIRED, ORIGIN_ONLY } from "./cloudOrigin";
import { CLOUD_TIMEOUT, CLOUD_UNAVAILABLE, CLOUD_UNREADABLE, cloudRequest } from "./cloudRequest";
import { chunkWithToken, splitTransfer, TRANSFER_SIZE } from "./splitTransfer";
import { capacityFigures, laneFigure, transferLimit } from "./cloudLanes";
import type { CloudTransfer } from "./cloudTypes";

describe("cloudOrigin", () => {
  it.each([
    ["https://cloud.example.com", "https://cloud.example.com"],
    ["  https://cloud.example.com/ ", "https://cloud.example.com"],
    ["https://cloud.example.com:8443/", "https://cloud.example.com:8443"],
    ["http://localhost", "http://localhost"],
    ["http://127.0.0.1:4020/", "http://127.0.0.1:4020"],
  ])("accepts %s", (endpoint, origin) => {
    expect(cloudOrigin(endpoint)).toBe(origin);
  });

  it.each([
    ["https://cloud.example.com/v1", ORIGIN_ONLY],
    ["https://cloud.example.com/?x=1", ORIGIN_ONLY],
    ["https://cloud.example.com/#top", ORIGIN_ONLY],
    ["https://me@cloud.example.com", ORIGIN_ONLY],
    ["https://me:pw@cloud.example.com", ORIGIN_ONLY],
    ["http://cloud.example.com", HTTPS_REQUIRED],
    ["http://127.0.0.2", HTTPS_REQUIRED],
    ["ftp://cloud.example.com", HTTPS_REQUIRED],
  ])("refuses %s", (endpoint, message) => {
    expect(() => cloudOrigin(endpoint)).toThrow(message);
  });

  it("passes the URL parser's own error for text that is no URL", () => {
    expect(() => cloudOrigin("not a url")).toThrow(TypeError);
  });
});

const transfer = (count: number): CloudTransfer => ({
  batch_id: "0f6b3c2e-9a41-4d7e-8b55-1c2d3e4f5a6b",
  candidate_user_id: "c0000000-0000-4000-8000-000000000001",
  lanes: 3,
  dry_run: false,
  jobs: Array.from({ length: count }, (_, i) => ({ url: `https://jobs.example.com/r/${i}` })),
});

function expectedId(batchId: string, offset: number): string {
  const bytes = createHash("sha256").update(`${batchId}:${offset}`).digest().subarray(0, 16);
  bytes[6] = (bytes[6]! & 0x0f) | 0x50;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = bytes.toString("hex");
  return [
    hex.slice(0, 8),
    hex.slice(8, 12),
    hex.slice(12, 16),
    hex.slice(16, 20),
    hex.slice(20),
  ].join("-");
}

describe("splitTransfer", () => {
  it("sends exactly 20 jobs as one chunk with the transfer's id and no transfer_id", async () => {
    const chunks = await splitTransfer(transfer(20));
    expect(chunks).toHaveLength(1);
    expect(chunks[0]!.batch_id).toBe(transfer(1).batch_id);
    expect(Object.keys(chunks[0]!)).toEqual([
      "batch_id",
      "candidate_user_id",
      "lanes",
      "dry_run",
      "jobs",
    ]);
  });

  it("cuts 45 jobs into 20, 20 and 5 with derived ids that are the same on every split", async () => {
    const source = transfer(45);
    const chunks = await splitTransfer(source);
    expect(chunks.map((c) => c.jobs.length)).toEqual([20, 20, 5]);
    expect(chunks.map((c) => c.batch_id)).toEqual([
      source.batch_id,
      expectedId(source.batch_id, 20),
      expectedId(source.batch_id, 40),
    ]);
    expect(chunks[1]!.batch_id).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(chunks.every((c) => c.transfer_id === source.batch_id)).toBe(true);
    expect(chunks[2]!.jobs[0]!.url).toBe("https://jobs.example.com/r/40");
    expect((await splitTransfer(source)).map((c) => c.batch_id)).toEqual(
      chunks.map((c) => c.batch_id),
    );
    expect(Object.keys(chunkWithToken(chunks[0]!, "tok"))).toEqual([
      "batch_id",
      "candidate_user_id",
      "lanes",
      "dry_run",
      "jobs",
      "transfer_id",
      "connector_token",
    ]);
  });

  it.each([0, 1001])("refuses a transfer of %i jobs", async (count) => {
    await expect(splitTransfer(transfer(count))).rejects.toThrow(TRANSFER_SIZE);
  });
});

describe("cloudRequest", () => {
  afterEach(() => vi.unstubAllGlobals());

  const reply = (status: number, body: string) =>
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response(body, { status })),
    );

  it("sends GET without a body and POST with JSON, always with the bearer token", async () => {
    const fetchMock = vi.fn(async () => new Response('{"ok":true}'));
    vi.stubGlobal("fetch", fetchMock);
    await cloudRequest("http://127.0.0.1:9/", "tok", "/v1/health");
    await cloudRequest("http://127.0.0.1:9", "tok", "/v1/batches", { a: 1 });
    const [getUrl, getInit] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    const [postUrl, postInit] = fetchMock.mock.calls[1] as unknown as [string, RequestInit];
    expect([getUrl, getInit.method, getInit.body]).toEqual([
      "http://127.0.0.1:9/v1/health",
      "GET",
      undefined,
    ]);
    expect(getInit.headers).toEqual({ Authorization: "Bearer tok" });
    expect([postUrl, postInit.method, postInit.body]).toEqual([
      "http://127.0.0.1:9/v1/batches",
      "POST",
      '{"a":1}',
    ]);
    expect(postInit.headers).toEqual({
      Authorization: "Bearer tok",
      "Content-Type": "application/json",
    });
  });

  it.each([
    [500, '{"error":"worker pool restarting"}', "worker pool restarting"],
    [502, '{"error":""}', "Cloud request failed (502)"],
    [404, "{}", "Cloud request failed (404)"],
    [500, "<html>oops</html>", CLOUD_UNREADABLE],
    [200, "not json", CLOUD_UNREADABLE],
  ])("a reply %i %s fails with the fixed text", async (status, body, message) => {
    reply(status, body);
    await expect(cloudRequest("https://c.example", "t", "/v1/health")).rejects.toThrow(message);
  });

  it.each([
    [new TypeError("anything"), CLOUD_UNAVAILABLE],
    [new Error("Load failed"), CLOUD_UNAVAILABLE],
    [new Error("NetworkError when attempting to fetch resource."), CLOUD_UNAVAILABLE],
    [new DOMException("aborted", "AbortError"), CLOUD_TIMEOUT],
    [new DOMException("timed out", "TimeoutError"), CLOUD_TIMEOUT],
  ])("a failed send (%s) becomes the fixed message", async (failure, message) => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => Promise.reject(failure)),
    );
    await expect(cloudRequest("https://c.example", "t", "/v1/health")).rejects.toThrow(message);
  });

  it("passes other exceptions through and refuses a bad endpoint before any request", async () => {
    const odd = new RangeError("odd");
    const fetchMock = vi.fn(async () => Promise.reject(odd));
    vi.stubGlobal("fetch", fetchMock);
    await expect(cloudRequest("https://c.example", "t", "/v1/health")).rejects.toBe(odd);
    fetchMock.mockClear();
    await expect(cloudRequest("http://c.example", "t", "/v1/health")).rejects.toThrow(
      HTTPS_REQUIRED,
    );
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe("server lane figures", () => {
  it.each([
    [undefined, 1],
    [null, 1],
    [-3, 1],
    [0, 1],
    [2.5, 1],
    ["8", 1],
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
    [6, 6],
    [5_000_000, 50],
  ])("max_lanes %s asks for %i", (value, lanes) => {
    expect(laneFigure(value)).toBe(lanes);
  });

  it("limits transfers to 1,000 and takes only sane capacity figures", () => {
    expect([
      transferLimit(0),
      transferLimit(undefined),
      transferLimit(5000),
      transferLimit(40),
    ]).toEqual([1000, 1000, 1000, 40]);
    expect(capacityFigures(undefined)).toBeNull();
    expect(capacityFigures({ available_lanes: 1e9, available_queue_slots: -1 })).toEqual({
      available_lanes: 50,
      available_queue_slots: 0,
    });
  });
});
