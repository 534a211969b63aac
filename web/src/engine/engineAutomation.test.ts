import { expect, it } from "vitest";
import { installEngineAutomation } from "./engineAutomation";

it("is installed only while WebDriver controls the window", () => {
  const user = { navigator: { webdriver: false } } as unknown as Window;
  const driven = { navigator: { webdriver: true } } as unknown as Window;
  installEngineAutomation(user);
  installEngineAutomation(driven);
  expect(user).not.toHaveProperty("__pelbrookEngine");
  expect(driven).toHaveProperty("__pelbrookEngine.startBatch");
});
