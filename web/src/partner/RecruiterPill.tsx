// The shell bar's sign that a built-in connector session is logging this operator's runs.

import { useLocation } from "wouter";

export function RecruiterPill({ email }: { email: string }) {
  const [, navigate] = useLocation();
  return (
    <button
      type="button"
      className="pill pill-accent pointer"
      title={`Recruiter: ${email}`}
      onClick={() => navigate("/recruiter")}
    >
      <span className="pill-dot" aria-hidden="true" />
      recruiter
    </button>
  );
}

/** Shown to operators whose connector is the built-in one and who are signed in to it. */
export function showsRecruiterPill(
  operator: boolean,
  connectorEmail: string | null,
  kind: string,
): connectorEmail is string {
  return operator && connectorEmail !== null && kind === "tovren";
}
