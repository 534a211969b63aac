// "Open run folder": the folder comes from the worker, so it is opened only when it lies
// inside the data folder's runs/ or cloud-runs/. Without a program to show folders, the caller
// is given the folder's path to show instead.

import type { ToastApi } from "../../shell/kit/Toast";
import { appDataDir, failureText, openPath } from "../../engine/nativeBridge";
import { isMissingFolderProgram } from "./missingFolderProgram";
import { runFolderInside } from "./runFolderRule";

export async function openRunFolder(
  path: string,
  toast: Pick<ToastApi, "error">,
  host: { appDataDir: () => Promise<string>; openPath: (path: string) => Promise<void> } = {
    appDataDir,
    openPath,
  },
  onMissingProgram?: (folder: string) => void,
): Promise<void> {
  let folder: string | null = null;
  try {
    const inside = runFolderInside(path, await host.appDataDir());
    if (!inside) {
      toast.error(
        "Can't open this folder",
        "The run reported a folder outside Pelbrook's runs folder, so it was not opened.",
      );
      return;
    }
    folder = inside;
    await host.openPath(inside);
  } catch (failure) {
    const text = failureText(failure);
    if (folder !== null && onMissingProgram && isMissingFolderProgram(text))
      onMissingProgram(folder);
    else toast.error("Can't open this folder", text);
  }
}
