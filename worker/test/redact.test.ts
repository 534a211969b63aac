import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { describeForLog, redactSecrets } from "../src/log/redact";
import { Harness } from "./helpers/harness";
import { applyParams } from "./helpers/run-dirs";

const JWT = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1c2VyIn0.c2lnbmF0dXJl";

const secretParams = () => ({
  supabase: { url: "https://backend.example", anon_key: "anon-key-1", access_token: "main-token-2" },
  ai_relay: { base_url: "https://backend.example/functions/v1/ai-relay/v1", token: "relay-token-3", region: "us-east-1" },
  tovren_log: { url: "https://partner.example", anon_key: "anon-key-4", access_token: "partner-token-5", client_id: "c" },
  staffing_log: { connector: "bullhorn", url: "https://staffing.example", anon_key: "anon-6", access_token: "staffing-7" },
});
const SECRET_VALUES = ["anon-key-1", "main-token-2", "relay-token-3", "anon-key-4", "partner-token-5", "anon-6", "staffing-7"];

describe("secret redaction", () => {
  it("replaces every secret-named member at any depth and keeps the rest", () => {
    const redacted = redactSecrets({ client_run_id: "r1", url: "https://jobs.example.com/1", ...secretParams() });
    const text = JSON.stringify(redacted);
    for (const secret of SECRET_VALUES) assert.ok(!text.includes(secret), secret);
    assert.deepEqual((redacted as { supabase: unknown }).supabase, {
      url: "https://backend.example",
      anon_key: "[redacted]",
      access_token: "[redacted]",
    });
    assert.match(text, /"client_run_id":"r1"/);
    assert.match(text, /"connector":"bullhorn"/);
  });

  it("masks token-shaped text inside other values, and leaves absent secrets as null", () => {
    const value = { note: `Bearer ${JWT} was used`, list: [JWT], access_token: null };
    assert.deepEqual(redactSecrets(value), { note: "Bearer [redacted] was used", list: ["[redacted]"], access_token: null });
  });

  it("cuts long log descriptions", () => {
    assert.equal(describeForLog({ text: "x".repeat(2000) }, 50).length, 51);
  });

  it("writes no token from apply params to any log line", async () => {
    const worker = new Harness();
    const params = applyParams("https://jobs.example.com/acme/fail", secretParams());
    const reply = await worker.call("apply", params);
    assert.equal(reply.kind, "response");
    // The params were logged, so the check below looks at real output.
    const log = worker.logs.join("");
    assert.match(log, /apply \{.*"access_token":"\[redacted\]"/);
    for (const secret of SECRET_VALUES) assert.ok(!log.includes(secret), secret);
  });
});
