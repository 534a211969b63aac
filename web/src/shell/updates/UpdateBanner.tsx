// The prompt that offers an update. SessionGate decides when it shows and keeps what "Later"
// and closing mean.

import { Download } from "lucide-react";
import { Button, Modal } from "../kit";
import type { AvailableUpdate } from "./updaterTypes";

export interface UpdateBannerProps {
  update: AvailableUpdate;
  currentVersion: string;
  progress: number;
  downloading: boolean;
  installing: boolean;
  error: boolean;
  onInstall(): void;
  onLater(): void;
  onClose(): void;
}

export function UpdateBanner({
  update,
  currentVersion,
  progress,
  downloading,
  installing,
  error,
  onInstall,
  onLater,
  onClose,
}: UpdateBannerProps) {
  const busy = downloading || installing;
  const footer = busy ? undefined : error ? (
    <>
      <Button onClick={onClose}>Close</Button>
      <Button variant="primary" iconLeft={<Download size={14} />} onClick={onInstall}>
        Retry install
      </Button>
    </>
  ) : (
    <>
      <Button onClick={onLater}>Later</Button>
      <Button variant="primary" iconLeft={<Download size={14} />} onClick={onInstall}>
        Install and restart
      </Button>
    </>
  );
  return (
    <Modal
      open
      onClose={onClose}
      dismissible={!busy}
      title="Update available"
      description={`Pelbrook ${currentVersion} → ${update.version}`}
      footer={footer}
    >
      {error ? (
        <div className="update-status update-status-error" role="alert">
          <strong>The update couldn't be installed.</strong> Check your connection and try the
          signed download again.
        </div>
      ) : busy ? (
        <div className="update-status" aria-live="polite">
          <strong>{installing ? "Installing update…" : `Downloading update… ${progress}%`}</strong>
        </div>
      ) : (
        <p>
          <strong>Version {update.version} is ready to install.</strong> The app will close, install
          the signed update, and restart automatically.
        </p>
      )}
      {update.body !== "" && (
        <div className="update-release">
          <div className="update-release-label">What's new</div>
          <div className="update-notes">{update.body}</div>
        </div>
      )}
    </Modal>
  );
}
