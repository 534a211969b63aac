import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost } from "../host/testing/hostFake";
import { dragCommandFor, installDragRegions } from "./dragRegion";

document.body.innerHTML = `
  <header data-drag-region id="bar">
    <span id="title">Pelbrook</span>
    <button id="signout"><svg id="icon"></svg></button>
    <div data-drag-region="false" id="group"><span id="inside-group">Switcher</span></div>
  </header>
  <main id="page">content</main>`;
const el = (id: string) => document.getElementById(id);

describe("dragCommandFor", () => {
  it.each([
    ["the region itself", "bar", 1, "plugin:window|start_dragging"],
    ["text inside the region", "title", 1, "plugin:window|start_dragging"],
    ["a double click", "title", 2, "plugin:window|internal_toggle_maximize"],
    ["a button inside the region", "signout", 1, null],
    ["an icon inside that button", "icon", 1, null],
    ["a group that opts out", "inside-group", 1, null],
    ["outside any region", "page", 1, null],
  ])("%s", (_name, id, clicks, command) => {
    expect(dragCommandFor(el(id), clicks)).toBe(command);
  });
});

describe("installDragRegions", () => {
  let stop = () => {};
  afterEach(() => stop());

  it("asks the host to move the window on a primary-button press in a region only", async () => {
    const host = installFakeHost();
    stop = installDragRegions();
    el("title")!.dispatchEvent(
      new MouseEvent("mousedown", { bubbles: true, button: 0, detail: 1 }),
    );
    el("title")!.dispatchEvent(
      new MouseEvent("mousedown", { bubbles: true, button: 2, detail: 1 }),
    );
    el("page")!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0, detail: 1 }));
    await Promise.resolve();
    expect(host.calls.map((c) => c.cmd)).toEqual(["plugin:window|start_dragging"]);
    host.uninstall();
  });
});
