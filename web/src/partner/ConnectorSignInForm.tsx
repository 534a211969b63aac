// E-mail and password sign-in to a partner's platform. The password field is a real password
// field; neither value leaves this form except to the sign-in call, and both are emptied after
// a successful sign-in. A failure keeps the fields and shows its text under them.

import { useState, type FormEvent } from "react";
import { ChevronRight, Lock, Mail } from "lucide-react";
import { connectorFailureText } from "./connectorAuth";
import { Button, Input, useToast } from "../shell/kit";
import { focusWhenReady } from "../shell/focusWhenReady";
import { focusPageHeading } from "../shell/frame/pageFocus";

export interface ConnectorSignInFormProps {
  /** The platform's name, for the message when it cannot be reached. */
  platform: string;
  /** Ids of the two fields. */
  emailId: string;
  passwordId: string;
  emailLabel: string;
  emailPlaceholder?: string;
  passwordPlaceholder?: string;
  submitLabel: string;
  successText: string;
  signIn(email: string, password: string): Promise<unknown>;
}

/** What an empty sign-in still needs, or null when both fields are filled. */
export function missingSignInText(email: string, password: string, platform: string) {
  const noEmail = email.trim() === "";
  const noPassword = password === "";
  if (noEmail && noPassword) return `Enter your ${platform} email and password.`;
  if (noEmail) return `Enter your ${platform} email.`;
  if (noPassword) return "Enter your password.";
  return null;
}

export function ConnectorSignInForm({
  platform,
  emailId,
  passwordId,
  emailLabel,
  emailPlaceholder,
  passwordPlaceholder,
  submitLabel,
  successText,
  signIn,
}: ConnectorSignInFormProps) {
  const toast = useToast();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    // Said here, in words, rather than left to the platform ("missing email or phone").
    const missing = missingSignInText(email, password, platform);
    if (missing) return setError(missing);
    setError(null);
    setBusy(true);
    try {
      await signIn(email, password);
      setEmail("");
      setPassword("");
      toast.success(successText);
      // The form gives way to the connected view: its heading takes focus.
      focusPageHeading();
    } catch (failure) {
      setError(connectorFailureText(failure, platform));
      // The busy button lost focus; the password is what the user will most likely fix.
      focusWhenReady(() => document.getElementById(passwordId));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="stack stack-4" onSubmit={submit} noValidate>
      <Input
        id={emailId}
        type="email"
        label={emailLabel}
        placeholder={emailPlaceholder}
        iconLeft={<Mail size={15} />}
        autoComplete="email"
        required
        value={email}
        onChange={(event) => setEmail(event.target.value)}
      />
      <Input
        id={passwordId}
        type="password"
        label="Password"
        placeholder={passwordPlaceholder}
        iconLeft={<Lock size={15} />}
        autoComplete="current-password"
        required
        value={password}
        onChange={(event) => setPassword(event.target.value)}
      />
      {error && (
        <div className="field-error" role="alert">
          {error}
        </div>
      )}
      <div>
        <Button
          type="submit"
          variant="primary"
          loading={busy}
          iconRight={<ChevronRight size={15} />}
        >
          {submitLabel}
        </Button>
      </div>
    </form>
  );
}
