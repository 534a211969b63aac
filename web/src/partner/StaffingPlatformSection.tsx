// The recruiter's link to their company's own staffing platform: not set up, or the sign-in to
// it, or the signed-in account with its sign-out.

import { LogOut, Plug } from "lucide-react";
import { useState } from "react";
import { Button, Pill, Section, useToast } from "../shell/kit";
import { focusPageHeading } from "../shell/frame/pageFocus";
import { connectorFailureText, sessionEmail, useConnectorSession } from "./connectorAuth";
import { ConnectorSignInForm } from "./ConnectorSignInForm";
import {
  staffingClient,
  staffingSignIn,
  staffingSignOut,
  type StaffingConnection,
} from "./staffing";

export interface StaffingPlatformSectionProps {
  company: string;
  connection: StaffingConnection | null;
  loaded: boolean;
}

export function StaffingPlatformSection({
  company,
  connection,
  loaded,
}: StaffingPlatformSectionProps) {
  // The heading and description stay the same whether or not a connection exists.
  return (
    <Section
      icon={<Plug size={16} />}
      title="Your staffing platform"
      description="A direct link to the system your team already uses."
    >
      {!loaded ? (
        <p className="text-muted">Checking your staffing platform...</p>
      ) : connection ? (
        <StaffingConnectionPanel connection={connection} />
      ) : (
        <div className="tenant-status">
          <span className="bridge-dot" aria-hidden="true" />
          <div className="stack stack-1">
            <strong>Not connected yet</strong>
            <span>
              A direct connection to {company}'s own staffing platform is not set up yet. Until it
              is, the partner portal is the record of every run.
            </span>
          </div>
          <Pill tone="muted">not set up</Pill>
        </div>
      )}
    </Section>
  );
}

export function StaffingConnectionPanel({ connection }: { connection: StaffingConnection }) {
  const toast = useToast();
  const { label } = connection;
  const { known, session } = useConnectorSession(staffingClient(connection));
  const [signingOut, setSigningOut] = useState(false);
  const email = sessionEmail(session);

  const signOut = async () => {
    setSigningOut(true);
    try {
      await staffingSignOut(connection);
      toast.info(`Signed out of ${label}`);
      // The sign-in form takes the button's place: the page's heading takes focus.
      focusPageHeading();
    } catch (failure) {
      toast.error(`Couldn't sign out of ${label}`, connectorFailureText(failure, label));
    } finally {
      setSigningOut(false);
    }
  };

  return (
    <Section
      icon={<Plug size={16} />}
      title={label}
      description={`While you're connected, every application Pelbrook confirms for a linked candidate is also logged in ${label} under your ${label} account, and Pelbrook checks what your team already applied to before it starts.`}
    >
      {known && session ? (
        <div className="tenant-status">
          <Pill tone="accent" dot>
            connected
          </Pill>
          <span className="mono">{email}</span>
          <Button
            size="sm"
            variant="danger"
            iconLeft={<LogOut size={13} />}
            loading={signingOut}
            onClick={() => void signOut()}
          >
            Sign out of {label}
          </Button>
        </div>
      ) : (
        <ConnectorSignInForm
          platform={label}
          emailId="staffing_email"
          passwordId="staffing_password"
          emailLabel={`Your ${label} email`}
          submitLabel={`Connect ${label}`}
          successText={`Signed in to ${label}`}
          signIn={(mail, password) => staffingSignIn(connection, mail, password)}
        />
      )}
    </Section>
  );
}
