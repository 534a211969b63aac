import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Harness } from "./helpers/harness";

describe("flood", () => {
  it("sends every event in order under the request id, then answers", async () => {
    const worker = new Harness();
    const id = worker.send("flood", { count: 10_001 }); // across one pause of the event loop
    const reply = await worker.reply(id);
    assert.deepEqual(reply.result, { count: 10_001 });
    const events = worker.events(id);
    assert.equal(events.length, 10_001);
    events.forEach((event, seq) => assert.deepEqual([event.event, event.data], ["flood", { seq }]));
    assert.ok(worker.frames.indexOf(reply) > worker.frames.indexOf(events.at(-1)!));
  });

  it("refuses counts outside its limit", async () => {
    const worker = new Harness();
    for (const params of [null, {}, { count: -1 }, { count: 0.5 }, { count: 10_000_001 }]) {
      assert.match((await worker.call("flood", params)).error!.message, /^flood: /, JSON.stringify(params));
    }
    assert.equal(worker.frames.filter((f) => f.kind === "event").length, 0);
  });
});
