import { describe, expect, it, vi } from "vitest";
import { createRuntimeConfig, RUNTIME_CONFIG_TTL_MS, type RuntimeReader } from "./runtimeConfig";

function rows(values: Record<string, unknown>) {
  const reader = vi.fn<RuntimeReader>(async (key) => ({
    data: key in values ? { value: values[key] } : null,
    error: null,
  }));
  let clock = 1_000_000;
  const config = createRuntimeConfig(reader, () => clock);
  return { reader, config, advance: (ms: number) => (clock += ms) };
}

describe("readRuntimeValue", () => {
  it("asks once for calls made together", async () => {
    const { reader, config } = rows({ apply_model: "gpt-x" });
    const answers = await Promise.all([
      config.readRuntimeValue("apply_model"),
      config.applyModel(),
      config.readRuntimeValue("apply_model"),
    ]);
    expect(answers).toEqual(["gpt-x", "gpt-x", "gpt-x"]);
    expect(reader).toHaveBeenCalledTimes(1);
  });

  it("keeps a value for five minutes and asks again after", async () => {
    const { reader, config, advance } = rows({ apply_model: "gpt-x" });
    await config.applyModel();
    advance(RUNTIME_CONFIG_TTL_MS - 1);
    await config.applyModel();
    expect(reader).toHaveBeenCalledTimes(1);
    advance(2);
    await config.applyModel();
    expect(reader).toHaveBeenCalledTimes(2);
  });

  it("keeps a missing row as missing, like a value", async () => {
    const { reader, config } = rows({});
    expect(await config.aiRelayRegion()).toBe("us-east-1");
    expect(await config.aiRelayRegion()).toBe("us-east-1");
    expect(reader).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["an error answer", async () => ({ data: null, error: { message: "JWT expired" } })],
    [
      "a failed request",
      async () => {
        throw new TypeError("Failed to fetch");
      },
    ],
    [
      "a reader that throws before it returns a promise",
      () => {
        throw new TypeError("client not ready");
      },
    ],
  ])("does not keep %s, so the next call asks again", async (_name, failing) => {
    const reader = vi.fn<RuntimeReader>(failing);
    const config = createRuntimeConfig(reader);
    expect(await config.manualApplyVisible()).toBe(false);
    expect(await config.manualApplyVisible()).toBe(false);
    expect(reader).toHaveBeenCalledTimes(2);
  });

  it("uses the reader a caller passes", async () => {
    const { reader, config } = rows({});
    const own = vi.fn<RuntimeReader>(async () => ({ data: { value: true }, error: null }));
    expect(await config.atsUnlocksEnabled(own)).toBe(true);
    expect(reader).not.toHaveBeenCalled();
  });
});

describe("accessors", () => {
  it.each([
    ["eu-west-1", "eu-west-1"],
    ["eu_west_1", "us-east-1"],
    ["EU-west-1", "us-east-1"],
    ["", "us-east-1"],
    [42, "us-east-1"],
  ])("ai_relay_region %j gives %s", async (value, expected) => {
    expect(await rows({ ai_relay_region: value }).config.aiRelayRegion()).toBe(expected);
  });

  it.each([
    ["  gpt-5  ", "gpt-5"],
    ["   ", undefined],
    [{ name: "gpt" }, undefined],
  ])("generation_model %j gives %s", async (value, expected) => {
    expect(await rows({ generation_model: value }).config.generationModel()).toBe(expected);
  });

  it.each([
    [{ enabled: true }, "u1", true],
    [{ enabled: false, user_ids: ["u1"] }, "u1", true],
    [{ enabled: false, user_ids: ["u1"] }, "u2", false],
    [{ user_ids: [""] }, "", false],
    [{ enabled: "true" }, "u1", false],
    [["u1"], "u1", false],
  ])("icims_canary %j for %j is %s", async (value, user, expected) => {
    expect(await rows({ icims_canary: value }).config.icimsCanaryEnabled(user)).toBe(expected);
  });

  it.each([
    [{ user_ids: ["op-1"] }, "op-1", true],
    [{ user_ids: ["op-1"] }, "op-2", false],
    [{ user_ids: "op-1" }, "op-1", false],
    [null, "op-1", false],
  ])("claude_plan_operators %j for %j is %s", async (value, user, expected) => {
    expect(await rows({ claude_plan_operators: value }).config.claudePlanAllowed(user)).toBe(
      expected,
    );
  });

  it.each([
    [true, true],
    ["true", false],
    [1, false],
  ])("manual_apply_visible %j is %s (only exactly true counts)", async (value, expected) => {
    expect(await rows({ manual_apply_visible: value }).config.manualApplyVisible()).toBe(expected);
  });
});
