import { describe, expect, it, vi } from "vitest";
import { openRunFolder } from "./runFolderOpener";

const DATA = "/home/jo/.local/share/pelbrook";

describe("Open run folder", () => {
  const setup = () => {
    const toast = { error: vi.fn(() => 1) };
    const host = { appDataDir: vi.fn(async () => DATA), openPath: vi.fn(async () => {}) };
    return { toast, host };
  };

  it("opens a run folder inside the data folder's runs", async () => {
    const { toast, host } = setup();
    await openRunFolder(`${DATA}/runs/apply_1/`, toast, host);
    expect(host.openPath).toHaveBeenCalledWith(`${DATA}/runs/apply_1`);
    expect(toast.error).not.toHaveBeenCalled();
  });

  it("refuses a folder the worker reported outside them, with an error toast", async () => {
    const { toast, host } = setup();
    await openRunFolder(`${DATA}/runs/../../../../usr/bin`, toast, host);
    expect(host.openPath).not.toHaveBeenCalled();
    expect(toast.error).toHaveBeenCalledWith(
      "Can't open this folder",
      "The run reported a folder outside Pelbrook's runs folder, so it was not opened.",
    );
  });

  it("shows the host's refusal as an error toast", async () => {
    const { toast, host } = setup();
    host.openPath.mockRejectedValueOnce("path is outside the allowed folders");
    await openRunFolder(`${DATA}/cloud-runs/c1`, toast, host);
    expect(toast.error).toHaveBeenCalledWith(
      "Can't open this folder",
      "path is outside the allowed folders",
    );
  });

  it("gives the folder's path to show when no program shows folders here", async () => {
    const { toast, host } = setup();
    host.openPath.mockRejectedValueOnce("program not found");
    const show = vi.fn();
    await openRunFolder(`${DATA}/runs/apply_2/`, toast, host, show);
    expect(show).toHaveBeenCalledWith(`${DATA}/runs/apply_2`);
    expect(toast.error).not.toHaveBeenCalled();
  });
});
