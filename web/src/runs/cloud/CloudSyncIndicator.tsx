// The title bar's cloud button: runs the background sync of cloud-run files for every candidate
// this device sent work for, and says whether it needs attention. Hidden until there is a scope.
import { Cloud, CloudAlert } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { Button } from "../../shell/kit";
import { onDeviceScopesChanged } from "./deviceScopes";
import { deviceSyncInterval, syncDeviceScopes, type CloudSyncReport } from "./syncDeviceScopes";

export const SYNC_UNAVAILABLE = "Cloud sync unavailable";

export function failedPassReport(failure: unknown): CloudSyncReport {
  const message = failure instanceof Error && failure.message ? failure.message : SYNC_UNAVAILABLE;
  return { scopes: 1, synced: 0, errors: [message], active: null };
}

export interface CloudSyncIndicatorProps {
  operator: string | null;
  onOpen: () => void;
  /** For tests: the pass to run. */
  pass?: (operator: string, wanted: () => boolean) => Promise<CloudSyncReport>;
}

export function CloudSyncIndicator({
  operator,
  onOpen,
  pass = syncDeviceScopes,
}: CloudSyncIndicatorProps) {
  const [report, setReport] = useState<CloudSyncReport | null>(null);
  const [running, setRunning] = useState(false);
  const passRef = useRef(pass);
  passRef.current = pass;

  useEffect(() => {
    setReport(null);
    if (!operator) return;
    let mounted = true;
    let inPass = false;
    let again = false;
    let last: { endedAt: number; active: number | null } | null = null;
    let timer: ReturnType<typeof setTimeout> | undefined;

    const schedule = () => {
      clearTimeout(timer);
      if (!mounted || !last) return;
      const due = last.endedAt + deviceSyncInterval(last.active, document.hidden);
      timer = setTimeout(run, Math.max(0, due - Date.now()));
    };
    async function run() {
      if (!mounted) return;
      if (inPass) {
        again = true;
        return;
      }
      clearTimeout(timer);
      inPass = true;
      setRunning(true);
      let result: CloudSyncReport;
      try {
        result = await passRef.current(operator!, () => mounted);
      } catch (failure) {
        result = failedPassReport(failure);
      }
      inPass = false;
      if (!mounted) return;
      setRunning(false);
      setReport(result);
      last = { endedAt: Date.now(), active: result.active };
      if (again) {
        again = false;
        void run();
      } else schedule();
    }

    const onVisibility = () => {
      if (!inPass) schedule();
    };
    document.addEventListener("visibilitychange", onVisibility);
    const stopScopes = onDeviceScopesChanged(() => void run());
    void run();
    return () => {
      mounted = false;
      clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisibility);
      stopScopes();
    };
  }, [operator]);

  if (!report || report.scopes < 1) return null;
  const attention = report.errors.length > 0;
  const text = attention ? "Cloud needs attention" : running ? "Syncing cloud" : "Cloud synced";
  return (
    <Button
      size="sm"
      variant="ghost"
      className="cloud-sync-indicator"
      title={report.errors[0] ?? "Cloud progress and files sync automatically on this device"}
      iconLeft={
        attention ? (
          <CloudAlert size={14} aria-hidden="true" />
        ) : (
          <Cloud size={14} aria-hidden="true" />
        )
      }
      onClick={onOpen}
    >
      {text}
    </Button>
  );
}
