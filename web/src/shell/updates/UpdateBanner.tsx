// The prompt that offers an update. SessionGate decides when it shows and keeps what "Later"
// and closing mean.

import { Download, Loader2 } from "lucide-react";
import { Button } from "../kit/Button";
import { Modal } from "../kit/Modal";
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
      ) : installing ? (
        <div className="update-status" aria-live="polite">
          <strong className="update-installing">
            <Loader2 className="btn-spin" size={14} aria-hidden="true" /> Installing update…
          </strong>
          <span>Pelbrook will restart automatically in a moment.</span>
        </div>
      ) : downloading ? (
        <div className="update-status" aria-live="polite">
          <strong>Downloading update… {progress}%</strong>
          <div
            className="update-progress"
            role="progressbar"
            aria-label="Update download progress"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={progress}
          >
            <div
              className="update-progress-fill"
              style={{ width: `${Math.min(100, Math.max(0, progress))}%` }}
            />
          </div>
          <span>Keep Pelbrook open. It will restart as soon as installation finishes.</span>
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
