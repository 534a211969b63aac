// The Preferences page's "Updates" section: where the update flow stands and one button that
// checks or installs.

import { RefreshCw } from "lucide-react";
import { useState } from "react";
import { Button, Section } from "../kit";
import { updateButton, updateStatusLine } from "./updateTexts";
import { useUpdater } from "./UpdaterProvider";

export function UpdatesSection() {
  const updater = useUpdater();
  const [checkedThisVisit, setChecked] = useState(false);
  const view = {
    status: updater.status,
    available: updater.available,
    progress: updater.progress,
    checkedThisVisit,
  };
  const button = updateButton(view);
  const press = () => {
    if (button.action === "install") {
      void updater.install();
    } else {
      setChecked(true);
      void updater.checkNow();
    }
  };
  return (
    <Section
      icon={<RefreshCw size={16} />}
      title="Updates"
      description="Pelbrook checks for a new version shortly after launch. You can also check now."
    >
      <div className="settings-row">
        <div className="stack stack-1">
          <strong className="update-line" aria-live="polite">
            {updateStatusLine(view)}
          </strong>
          <span className="text-muted">
            Updates install with your approval and relaunch the app.
          </span>
        </div>
        <Button
          size="sm"
          variant={button.primary ? "primary" : "secondary"}
          loading={button.busy}
          onClick={press}
        >
          {button.label}
        </Button>
      </div>
    </Section>
  );
}
