import { afterEach, describe, expect, it } from "vitest";
import { invoke, readLargeAsset } from "./host";
import { encodeCallPayload, type PageChannel } from "./hostChannel";

describe("encodeCallPayload", () => {
  const bytes = new Uint8Array([0, 7, 255]);

  it.each([
    ["an object", { path: "/tmp/x", n: 1 }, '{"path":"/tmp/x","n":1}', []],
    ["no payload", undefined, "null", []],
    ["byte members beside text", { sha256: "ab", bytes }, '{"sha256":"ab"}', ["bytes", bytes]],
    ["nested byte arrays as numbers", { a: { b: bytes } }, '{"a":{"b":[0,7,255]}}', []],
    ["a top-level array", [bytes], "[[0,7,255]]", []],
  ])("%s", (_name, payload, body, members) => {
    expect(encodeCallPayload(payload)).toEqual({ body, members });
  });

  it("sends a byte array payload as the body itself", () => {
    const buffer = bytes.buffer;
    expect(encodeCallPayload(bytes)).toEqual({ body: bytes, members: [] });
    expect(encodeCallPayload(buffer).body).toBe(buffer);
  });
});

describe("invoke through the host's channel", () => {
  afterEach(() => {
    delete window.__pelbrookChannel;
  });

  function channelAnswering(answer: (cmd: string) => [boolean, string]): string[] {
    const seen: string[] = [];
    const channel: PageChannel = (cmd, body, _members, done) => {
      seen.push(`${cmd} ${String(body)}`);
      const [ok, text] = answer(cmd);
      // As the extension hands them over: a value's JSON text as UTF-8 bytes, an error as text.
      const reply = ok ? new TextEncoder().encode(text).buffer : text;
      setTimeout(() => done(ok, reply), 0);
    };
    window.__pelbrookChannel = channel;
    return seen;
  }

  it("parses the reply text itself, so members keep the host's order", async () => {
    const seen = channelAnswering(() => [true, '{"running":false,"pid":null,"alive":true}']);
    const reply = await invoke<Record<string, unknown>>("bridge_diagnostics");
    expect(Object.keys(reply)).toEqual(["running", "pid", "alive"]);
    expect(seen).toEqual(["bridge_diagnostics {}"]);
  });

  it("decodes the reply's bytes as UTF-8", async () => {
    channelAnswering(() => [true, '{"name":"Zoë Ångström 🙂"}']);
    await expect(invoke("plugin:store|get")).resolves.toEqual({ name: "Zoë Ångström 🙂" });
  });

  it("rejects with the error text as a plain string", async () => {
    channelAnswering(() => [false, "Command plugin:process|exit not allowed by ACL"]);
    await expect(invoke("plugin:process|exit")).rejects.toBe(
      "Command plugin:process|exit not allowed by ACL",
    );
  });

  it("hands a byte value over as its bytes, never parsed as JSON", async () => {
    const file = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0x00, 0xff]);
    const seen: string[] = [];
    window.__pelbrookChannel = (cmd, body, _members, done) => {
      seen.push(`${cmd} ${String(body)}`);
      setTimeout(() => done(true, file.slice().buffer, true), 0);
    };
    const bytes = await readLargeAsset("/data/runs/r/resume.pdf");
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect([...bytes!]).toEqual([...file]);
    expect(seen).toEqual(['read_large_asset {"path":"/data/runs/r/resume.pdf"}']);
  });

  it("reads null (a file for asset://) and byte values sent as numbers", async () => {
    channelAnswering(() => [true, "null"]);
    await expect(readLargeAsset("/data/runs/r/small.pdf")).resolves.toBeNull();
    channelAnswering(() => [true, "[37,80,0,255]"]);
    const bytes = await readLargeAsset("/data/runs/r/resume.pdf");
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect([...bytes!]).toEqual([37, 80, 0, 255]);
  });

  it("rejects a reply that is not JSON instead of leaving the call pending", async () => {
    channelAnswering(() => [true, "{"]);
    await expect(invoke("app_data_dir")).rejects.toEqual(expect.any(String));
  });
});
