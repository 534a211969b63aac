import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Harness } from "./helpers/harness";

describe("worker methods", () => {
  it("health answers ok with the version and the launch environment it was given", async () => {
    const worker = new Harness({ bridgeMode: "1", nodeEnv: "production", chromeChannel: "chrome", pathHead: "/opt/pelbrook" });
    const { result } = await worker.call("health");
    const health = result as Record<string, unknown>;
    assert.equal(health.status, "ok");
    assert.match(health.version as string, /\S/);
    assert.equal(health.active_applies, 0);
    assert.deepEqual(health.env, {
      bridge_mode: "1",
      node_env: "production",
      chrome_channel: "chrome",
      path_head: "/opt/pelbrook",
    });
  });

  it("claude_plan_status reports the five keys, signed in only when an e-mail is configured", async () => {
    const cases = [
      { email: null, expected: { installed: true, signed_in: false, email: null, plan: null } },
      { email: "demo@pelbrook.test", expected: { installed: true, signed_in: true, email: "demo@pelbrook.test", plan: "Pro" } },
    ];
    for (const { email, expected } of cases) {
      const { result } = await new Harness({ claudeEmail: email }).call("claude_plan_status");
      const status = result as Record<string, unknown>;
      assert.deepEqual(Object.keys(status).sort(), ["email", "installed", "plan", "reason", "signed_in"]);
      assert.deepEqual({ ...status, reason: undefined }, { ...expected, reason: undefined });
      assert.equal(typeof status.reason === "string" && status.reason !== "", !expected.signed_in);
    }
  });

  it("cancel of an unknown run answers cancelled false; bad params are an error", async () => {
    const worker = new Harness();
    assert.deepEqual((await worker.call("cancel", { client_run_id: "nobody" })).result, { cancelled: false });
    for (const params of [null, {}, { client_run_id: 5 }]) {
      assert.match((await worker.call("cancel", params)).error!.message, /^cancel: /);
    }
  });

  it("echo_events sends every event in order under the request id before it answers", async () => {
    const worker = new Harness();
    const id = worker.send("echo_events", { count: 2500, payload_bytes: 16 });
    const reply = await worker.reply(id);
    assert.deepEqual(reply.result, { count: 2500 });
    const events = worker.events(id);
    assert.equal(events.length, 2500);
    events.forEach((event, seq) => {
      assert.equal(event.event, "echo_event");
      assert.deepEqual(event.data, { seq, payload: "x".repeat(16) });
    });
    assert.ok(worker.frames.indexOf(reply) > worker.frames.indexOf(events.at(-1)!));
  });

  it("echo_events refuses counts and sizes outside its limits", async () => {
    const worker = new Harness();
    for (const params of [{}, { count: -1 }, { count: 1.5 }, { count: 2_000_000 }, { count: 1, payload_bytes: -2 }]) {
      assert.match((await worker.call("echo_events", params)).error!.message, /^echo_events: /, JSON.stringify(params));
    }
    assert.equal(worker.frames.filter((f) => f.kind === "event").length, 0);
  });
});
