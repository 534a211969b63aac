// The drawer that sets a candidate's application password. The boxes are real password fields
// (masked unless shown on purpose) and are emptied whenever the drawer opens or closes.

import { Check, Circle, Eye, EyeOff } from "lucide-react";
import { useEffect, useState } from "react";
import { Button, Drawer, Input } from "../shell/kit";
import { PASSWORD_RULES, suggestPassword } from "./mailbox";

export function PasswordEditor({
  open,
  onClose,
  saving,
  error,
  onSave,
}: {
  open: boolean;
  onClose: () => void;
  saving: boolean;
  error: string | null;
  onSave: (password: string) => void;
}) {
  const [password, setPassword] = useState("");
  const [confirm, setConfirm] = useState("");
  const [shown, setShown] = useState(false);
  useEffect(() => {
    setPassword("");
    setConfirm("");
    setShown(false);
  }, [open]);
  const mismatch = confirm !== "" && confirm !== password;
  const allMet = PASSWORD_RULES.every((r) => r.met(password));
  const box = {
    type: shown ? "text" : "password",
    autoComplete: "new-password",
    autoCapitalize: "off",
    autoCorrect: "off",
    spellCheck: false,
  } as const;
  const eye = (
    <button
      type="button"
      className="icon-button"
      aria-label="Show password"
      aria-pressed={shown}
      onClick={() => setShown((s) => !s)}
    >
      {shown ? <EyeOff size={14} aria-hidden="true" /> : <Eye size={14} aria-hidden="true" />}
    </button>
  );
  return (
    <Drawer
      open={open}
      onClose={onClose}
      title="Application password"
      description="The worker uses this one password to create and sign into employer accounts for this candidate. Accounts created earlier keep the password they were made with."
      onSave={() => onSave(password)}
      saving={saving}
      saveDisabled={saving || !allMet || password !== confirm}
      error={error}
    >
      <div className="stack-4">
        <Input
          id="app-password"
          label="New password"
          {...box}
          value={password}
          trailing={eye}
          onChange={(e) => setPassword(e.target.value)}
        />
        <Input
          id="app-password-confirm"
          label="Confirm password"
          {...box}
          value={confirm}
          error={mismatch ? "Passwords do not match" : undefined}
          onChange={(e) => setConfirm(e.target.value)}
        />
        <div className="stack-1">
          <div>
            <Button
              size="sm"
              disabled={saving}
              onClick={() => {
                const suggestion = suggestPassword();
                setPassword(suggestion);
                setConfirm(suggestion);
                setShown(true);
              }}
            >
              Suggest a strong password
            </Button>
          </div>
          <span className="text-muted t-12">
            20 characters, shown in the clear so you can copy it down.
          </span>
        </div>
        <div className="editor-block">
          <div className="eyebrow">Rules</div>
          <ul className="password-rules" aria-label="Password rules">
            {PASSWORD_RULES.map((rule) => {
              const met = rule.met(password);
              return (
                <li key={rule.id} className={met ? "is-met" : undefined}>
                  {met ? (
                    <Check size={12} aria-hidden="true" />
                  ) : (
                    <Circle size={12} aria-hidden="true" />
                  )}
                  {rule.label}
                  <span className="visually-hidden">{met ? " (met)" : " (not yet)"}</span>
                </li>
              );
            })}
          </ul>
        </div>
      </div>
    </Drawer>
  );
}
