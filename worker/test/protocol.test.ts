import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { PaddedResult, paddedResponsePieces } from "../src/bridge/frames";
import { Harness } from "./helpers/harness";
import { applyParams } from "./helpers/run-dirs";

describe("line protocol", () => {
  it("writes every frame as one compact JSON line of its own", async () => {
    const worker = new Harness();
    await worker.call("echo_events", { count: 3 });
    await worker.call("echo", { text: "two\nlines", nested: { a: [1, 2] } });
    await worker.call("nope");
    assert.ok(worker.writes.length >= 6);
    for (const chunk of worker.writes) {
      assert.equal(chunk.indexOf("\n"), chunk.length - 1, `one line per write: ${JSON.stringify(chunk)}`);
      assert.doesNotMatch(chunk, /\r|": |, /, "compact, no carriage return");
    }
  });

  it("writes a padded answer in bounded pieces that join into one response line", () => {
    for (const bytes of [0, 1, 4, 10]) {
      const pieces = [...paddedResponsePieces(3, new PaddedResult({ result_code: "FAILED" }, bytes), 4)];
      assert.ok(pieces.slice(1, -1).every((piece) => piece.length <= 4), JSON.stringify(pieces));
      const line = pieces.join("");
      assert.equal(line.indexOf("\n"), line.length - 1);
      assert.match(line, /^\{"kind":"response","id":3,/, "the id comes first, for a reader that cuts the line");
      assert.deepEqual(JSON.parse(line), {
        kind: "response",
        id: 3,
        result: { result_code: "FAILED", padding: "x".repeat(bytes) },
      });
    }
  });

  it("answers each request under its own id, in the host's frame shapes", async () => {
    const worker = new Harness();
    const ok = await worker.call("echo", { a: 1 });
    const failed = await worker.call("no_such_method", { a: 1 });
    assert.deepEqual(ok, { kind: "response", id: 1, result: { a: 1 } });
    assert.deepEqual(failed, { kind: "error", id: 2, error: { message: "unknown method: no_such_method" } });
  });

  it("treats missing params as null and accepts CRLF line ends", async () => {
    const worker = new Harness();
    worker.sendRaw('{"id":7,"method":"echo"}\r\n');
    assert.deepEqual(await worker.reply(7), { kind: "response", id: 7, result: null });
  });

  it("does not treat inherited object members as methods", async () => {
    const worker = new Harness();
    for (const method of ["toString", "__proto__", "constructor"]) {
      const frame = await worker.call(method);
      assert.equal(frame.kind, "error", method);
    }
  });

  it("skips lines it cannot answer, logging their size but not their content", async () => {
    const worker = new Harness();
    worker.sendRaw('not json {"access_token":"s3cret-value"}\n\n[1,2]\n"text"\n');
    worker.sendRaw('{"id":9}\n{"id":"x","method":""}\n');
    const noMethod = await worker.reply(9);
    assert.deepEqual(noMethod.error, { message: "request has no method" });
    assert.equal((await worker.reply("x")).kind, "error");
    // The worker keeps serving after bad lines.
    assert.equal((await worker.call("echo", 1)).result, 1);
    assert.equal(worker.frames.filter((f) => f.kind === "error").length, 2);
    const log = worker.logs.join("");
    assert.match(log, /ignored a request line of \d+ characters: request line is not JSON/);
    assert.match(log, /not a JSON object/);
    assert.doesNotMatch(log, /s3cret-value/);
  });

  it("serves other requests while an apply is in progress and routes replies by id", async () => {
    const worker = new Harness();
    const hanging = worker.send("apply", applyParams("https://jobs.example.com/acme/hang", { client_run_id: "run-hang" }));
    await worker.waitFor(() => worker.events("run-hang").some((f) => f.event === "run_started"));

    const [health, echo] = await Promise.all([worker.call("health"), worker.call("echo", "hi")]);
    assert.equal((health.result as { active_applies: number }).active_applies, 1);
    assert.equal(echo.result, "hi");
    assert.equal(worker.frames.some((f) => f.kind !== "event" && f.id === hanging), false, "apply still pending");

    await worker.call("cancel", { client_run_id: "run-hang" });
    assert.equal((await worker.reply(hanging)).kind, "response");
  });

  it("exits when standard input closes, cancelling runs in flight without answering them", async () => {
    const worker = new Harness();
    const hanging = worker.send("apply", applyParams("https://jobs.example.com/hang", { client_run_id: "run-eof" }));
    await worker.waitFor(() => worker.events("run-eof").some((f) => f.event === "run_started"));
    worker.close();
    await worker.waitFor(() => worker.exits.length > 0);
    assert.deepEqual(worker.exits, [0]);
    await new Promise((resolve) => setTimeout(resolve, 20));
    assert.equal(worker.frames.some((f) => f.id === hanging), false);
  });
});
