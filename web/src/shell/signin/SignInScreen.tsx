// The only screen a signed-out user sees. It signs in with e-mail and password, or asks the
// website to e-mail a sign-in or reset link; once a session exists the gate replaces it.

import { useEffect, useRef, useState, type FormEvent } from "react";
import { Lock, Mail } from "lucide-react";
import { backendClient } from "../backendClient";
import { buildSettings, siteDomain } from "../buildSettings";
import { dragRegion, noDragRegion } from "../dragRegion";
import { formatBackendError } from "../formatBackendError";
import { BrandLockup } from "../kit/BrandLockup";
import { Button } from "../kit/Button";
import { Input } from "../kit/Input";
import { settingsKeys } from "../settingsKeys";
import { settingsStore } from "../settingsStore";
import { peekStartSignedInBefore, takeStartSignedInBefore } from "../session/startReads";
import { FadingLine } from "./FadingLine";
import { greetingFor } from "./greeting";
import { requestSignInEmail, signInEmailNotice, type SignInEmailKind } from "./signInEmail";
import { isNetworkFailure } from "../networkFailure";
import {
  PASSWORD_MISSING_TEXT,
  WEBSITE_UNREACHABLE_TEXT,
  emailProblem,
  signInErrorText,
} from "./signInErrorText";

const NO_BREAK_SPACE = "\u00a0";

function useSignedInBefore(): boolean | null {
  const [before, setBefore] = useState<boolean | null>(
    () => peekStartSignedInBefore(settingsStore)?.settled?.value ?? null,
  );
  useEffect(() => {
    let live = true;
    const read =
      takeStartSignedInBefore(settingsStore)?.promise ??
      settingsStore.get<unknown>(settingsKeys.signedInBefore).then((value) => value === true);
    read.then(
      (value) => live && setBefore(value),
      () => live && setBefore(false),
    );
    return () => {
      live = false;
    };
  }, []);
  return before;
}

export function SignInScreen() {
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [signingIn, setSigningIn] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [sending, setSending] = useState<SignInEmailKind | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const before = useSignedInBefore();
  const domain = siteDomain();
  const emailField = useRef<HTMLInputElement>(null);
  const passwordField = useRef<HTMLInputElement>(null);

  // The e-mail field is where a user starts.
  useEffect(() => emailField.current?.focus(), []);

  /** Shows one message at a time: an error replaces a notice and the other way round. */
  const showError = (text: string | null) => {
    setNotice(null);
    setError(text);
  };
  const showNotice = (text: string) => {
    setError(null);
    setNotice(text);
  };
  /** A new edit makes old messages stale. */
  const edited = () => {
    setError(null);
    setNotice(null);
  };

  const onSubmit = async (event: FormEvent) => {
    event.preventDefault();
    const problem = emailProblem(email);
    showError(problem);
    if (problem) {
      emailField.current?.focus();
      return;
    }
    if (password === "") {
      showError(PASSWORD_MISSING_TEXT);
      passwordField.current?.focus();
      return;
    }
    setSigningIn(true);
    try {
      const { error: failure } = await backendClient.auth.signInWithPassword({ email, password });
      if (failure) showError(signInErrorText(failure));
    } catch (failure) {
      showError(signInErrorText(failure));
    } finally {
      setSigningIn(false);
    }
  };

  const sendEmail = async (kind: SignInEmailKind) => {
    edited();
    const trimmed = email.trim();
    if (trimmed === "") {
      showError("Enter your email first.");
      emailField.current?.focus();
      return;
    }
    const problem = emailProblem(trimmed);
    if (problem) {
      showError(problem);
      emailField.current?.focus();
      return;
    }
    setSending(kind);
    try {
      showNotice(signInEmailNotice(kind, await requestSignInEmail(trimmed, kind)));
    } catch (failure) {
      showError(isNetworkFailure(failure) ? WEBSITE_UNREACHABLE_TEXT : formatBackendError(failure));
    } finally {
      setSending(null);
    }
  };

  const linksDisabled = signingIn || sending !== null;
  const headline = before === null ? NO_BREAK_SPACE : before ? "Welcome back." : "Welcome.";
  const sub =
    before === null
      ? NO_BREAK_SPACE
      : before
        ? "Sign in to keep applying."
        : `Sign in with the email you used on ${domain} to start applying.`;

  return (
    <div className="signin-shell" {...dragRegion}>
      {/* Stage and form rise into place (the style sheet's entrance). */}
      <div className="signin-stage" {...noDragRegion}>
        <BrandLockup height={38} />
        <p className="signin-eyebrow signin-greeting">{greetingFor(new Date().getHours())}</p>
        <h1 className="signin-headline">{headline}</h1>
        <p className="signin-sub">{sub}</p>
        <form className="signin-card" onSubmit={onSubmit} noValidate>
          <Input
            id="signin-email"
            label="Email"
            type="email"
            placeholder="you@example.com"
            autoComplete="email"
            required
            iconLeft={<Mail size={15} aria-hidden="true" />}
            ref={emailField}
            value={email}
            onChange={(event) => {
              setEmail(event.target.value);
              edited();
            }}
          />
          <Input
            id="signin-password"
            label="Password"
            type="password"
            placeholder={"\u2022".repeat(8)}
            autoComplete="current-password"
            required
            iconLeft={<Lock size={15} aria-hidden="true" />}
            ref={passwordField}
            value={password}
            onChange={(event) => {
              setPassword(event.target.value);
              edited();
            }}
          />
          <div className="signin-message">
            <FadingLine text={error} as="div" className="field-error" role="alert" />
          </div>
          <Button type="submit" variant="primary" disabled={signingIn}>
            {signingIn ? "Signing in…" : "Continue"}
          </Button>
        </form>
        <div className="signin-alt">
          <button
            type="button"
            className="signin-alt-btn"
            disabled={linksDisabled}
            onClick={() => void sendEmail("signin_link")}
          >
            {sending === "signin_link" ? "Sending…" : "Email me a sign-in link"}
          </button>
          <span className="signin-alt-sep" aria-hidden="true">
            ·
          </span>
          <button
            type="button"
            className="signin-alt-btn"
            disabled={linksDisabled}
            onClick={() => void sendEmail("password_reset")}
          >
            {sending === "password_reset"
              ? "Sending…"
              : "Forgot or never set a password? Email me a reset link"}
          </button>
        </div>
        <div className="signin-notice-slot">
          <FadingLine text={notice} as="p" className="signin-notice" role="status" />
        </div>
        <p className="signin-foot">
          Recruiter at a partner? Your admin adds you in the portal; then use the sign-in link
          above. Job seeker? Sign up at{" "}
          <a href={buildSettings.siteOrigin} target="_blank" rel="noopener noreferrer">
            {domain}
          </a>
          .
        </p>
      </div>
    </div>
  );
}
