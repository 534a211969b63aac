// The one holder of the update flow's state. A check is ignored while one runs, and so is an
// install; the download's progress comes from the service's events.

import {
  createContext,
  useCallback,
  useContext,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { NO_DOWNLOAD, tallyDownload } from "./updateProgress";
import { checkForUpdate, downloadAndInstall, restartApp } from "./updaterService";
import type { AvailableUpdate, UpdaterStatus, UpdaterValue } from "./updaterTypes";

const UpdaterContext = createContext<UpdaterValue | null>(null);

export function useUpdater(): UpdaterValue {
  const value = useContext(UpdaterContext);
  if (!value) throw new Error("useUpdater must be used inside UpdaterProvider");
  return value;
}

export interface UpdateService {
  check: typeof checkForUpdate;
  downloadAndInstall: typeof downloadAndInstall;
  restart: typeof restartApp;
}

const HOST_UPDATE_SERVICE: UpdateService = {
  check: checkForUpdate,
  downloadAndInstall,
  restart: restartApp,
};

export function UpdaterProvider({
  children,
  service = HOST_UPDATE_SERVICE,
}: {
  children: ReactNode;
  service?: UpdateService;
}) {
  const [status, setStatus] = useState<UpdaterStatus>("idle");
  const [available, setAvailable] = useState<AvailableUpdate | null>(null);
  const [progress, setProgress] = useState(0);
  const checking = useRef(false);
  const installing = useRef(false);
  const latestAvailable = useRef(available);
  latestAvailable.current = available;

  const checkNow = useCallback(async () => {
    if (checking.current) return;
    checking.current = true;
    setStatus("checking");
    try {
      const update = await service.check();
      setAvailable(update);
      setStatus(update ? "available" : "idle");
    } catch (error) {
      console.warn("[updater] update check failed", error);
      setStatus("error");
    } finally {
      checking.current = false;
    }
  }, [service]);

  const install = useCallback(async () => {
    const update = latestAvailable.current;
    if (!update || installing.current) return;
    installing.current = true;
    setStatus("downloading");
    setProgress(0);
    let tally = NO_DOWNLOAD;
    try {
      await service.downloadAndInstall(update, (message) => {
        tally = tallyDownload(tally, message);
        setProgress(tally.percent);
        if (tally.finished) setStatus("installing");
      });
      setProgress(100);
      setStatus("installing");
      await service.restart();
    } catch (error) {
      console.warn("[updater] update install failed", error);
      setStatus("error");
      installing.current = false;
    }
  }, [service]);

  const value = useMemo<UpdaterValue>(
    () => ({ status, available, progress, checkNow, install }),
    [status, available, progress, checkNow, install],
  );
  return <UpdaterContext.Provider value={value}>{children}</UpdaterContext.Provider>;
}
