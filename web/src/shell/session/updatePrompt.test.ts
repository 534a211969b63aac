import { expect, it } from "vitest";
import { shouldShowUpdatePrompt, type UpdatePromptInputs } from "./updatePrompt";

const base: UpdatePromptInputs = {
  status: "available",
  availableVersion: "1.2.0",
  dismissedThisRun: false,
  skippedVersion: null,
};

it.each<[string, Partial<UpdatePromptInputs>, boolean]>([
  ["an available update", {}, true],
  ["a failed install of a held update", { status: "error" }, true],
  ["while downloading", { status: "downloading" }, true],
  ["a failed check with nothing held", { status: "error", availableVersion: null }, false],
  ["while checking", { status: "checking" }, false],
  ["after Later or closing in this run", { dismissedThisRun: true }, false],
  ["the skipped version", { skippedVersion: "1.2.0" }, false],
  ["another version than the skipped one", { skippedVersion: "1.1.0" }, true],
  ["an empty skipped version never matches", { availableVersion: "", skippedVersion: "" }, true],
])("%s", (_name, change, shown) => {
  expect(shouldShowUpdatePrompt({ ...base, ...change })).toBe(shown);
});
