import { describe, expect, it } from "vitest";
import { applyAppearance, readAppearance } from "./appearance";

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

const failingStorage = {
  getItem: (): string | null => {
    throw new Error("storage disabled");
  },
  setItem: () => {
    throw new Error("storage disabled");
  },
};

describe("readAppearance", () => {
  it.each([
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    ["Dark", "system"],
    ["sepia", "system"],
  ])("a stored %j reads as %s", (stored, expected) => {
    expect(readAppearance(memoryStorage({ "pelbrook.appearance": stored }))).toBe(expected);
  });

  it("reads nothing stored, or an unreadable storage, as system", () => {
    expect(readAppearance(memoryStorage())).toBe("system");
    expect(readAppearance(failingStorage)).toBe("system");
  });
});

describe("applyAppearance", () => {
  it("sets data-theme for light and dark and removes it for system, remembering the choice", () => {
    const root = document.createElement("html");
    const storage = memoryStorage();
    applyAppearance("dark", root, storage);
    expect(root.getAttribute("data-theme")).toBe("dark");
    applyAppearance("system", root, storage);
    expect(root.hasAttribute("data-theme")).toBe(false);
    expect(storage.items.get("pelbrook.appearance")).toBe("system");
  });

  it("an unknown stored value is applied as system and written back as system", () => {
    const root = document.createElement("html");
    root.setAttribute("data-theme", "dark");
    const storage = memoryStorage({ "pelbrook.appearance": "neon" });
    applyAppearance(readAppearance(storage), root, storage);
    expect(root.hasAttribute("data-theme")).toBe(false);
    expect(storage.items.get("pelbrook.appearance")).toBe("system");
  });

  it("still applies the theme when the choice cannot be remembered", () => {
    const root = document.createElement("html");
    expect(() => applyAppearance("light", root, failingStorage)).not.toThrow();
    expect(root.getAttribute("data-theme")).toBe("light");
  });
});
