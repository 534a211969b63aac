import { useState } from "react";
import { Button } from "../kit/Button";
import { Modal } from "../kit/Modal";

export interface LegacySignInDialogProps {
  error: string | null;
  onSignInAsMyself(): Promise<void>;
}

/** Asks a user of the earlier recruiter mode to sign in as themselves. It cannot be dismissed. */
export function LegacySignInDialog({ error, onSignInAsMyself }: LegacySignInDialogProps) {
  const [busy, setBusy] = useState(false);
  const onClick = () => {
    setBusy(true);
    void onSignInAsMyself().finally(() => setBusy(false));
  };
  return (
    <Modal
      open
      onClose={() => undefined}
      dismissible={false}
      title="Pelbrook now signs you in as yourself"
      description="Sign in with your recruiter account; your candidates come from the portal."
      footer={
        <div className="stack-2">
          <Button variant="primary" loading={busy} onClick={onClick}>
            Sign in as myself
          </Button>
          {error && <div className="field-error">{error}</div>}
        </div>
      }
    />
  );
}
