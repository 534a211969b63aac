// "Open run folder": the folder comes from the worker, so it is opened only when it lies
// inside the data folder's runs/ or cloud-runs/.

import type { ToastApi } from "../shell/kit/Toast";
import { appDataDir, failureText, openPath } from "./nativeBridge";
import { runFolderInside } from "./runFolderRule";

export async function openRunFolder(
  path: string,
  toast: Pick<ToastApi, "error">,
  host: { appDataDir: () => Promise<string>; openPath: (path: string) => Promise<void> } = {
    appDataDir,
    openPath,
  },
): Promise<void> {
  try {
    const inside = runFolderInside(path, await host.appDataDir());
    if (!inside) {
      toast.error(
        "Can't open this folder",
        "The run reported a folder outside Pelbrook's runs folder, so it was not opened.",
      );
      return;
    }
    await host.openPath(inside);
  } catch (failure) {
    toast.error("Can't open this folder", failureText(failure));
  }
}
