// The built-in partner connector's page: the settings it misses, its sign-in, or the account it
// logs runs under with the sign-out.

import { motion } from "framer-motion";
import { CircleCheck, LogOut, Users } from "lucide-react";
import { useState } from "react";
import { Button, motionEase, Pill, Section, useToast } from "../shell/kit";
import { focusPageHeading } from "../shell/frame/pageFocus";
import { connectorFailureText, sessionEmail, useConnectorSession } from "./connectorAuth";
import { ConnectorSignInForm } from "./ConnectorSignInForm";
import { tovrenClient, tovrenConfigured, tovrenSignIn, tovrenSignOut } from "./tovrenClient";

const EYEBROW = "tovren connector";

export function BuiltInConnectorPage() {
  if (!tovrenConfigured) return <NotConfigured />;
  return <ConfiguredConnector />;
}

function NotConfigured() {
  return (
    <div className="page page-narrow">
      <header className="page-hero">
        <span className="page-hero-eyebrow">{EYEBROW}</span>
        <h1 className="page-hero-title">Not configured.</h1>
        <p className="page-hero-sub">
          Set <code>VITE_TOVREN_SUPABASE_URL</code> and <code>VITE_TOVREN_SUPABASE_ANON_KEY</code>{" "}
          in your desktop <code>.env</code> to enable the tovren connector.
        </p>
      </header>
    </div>
  );
}

function ConfiguredConnector() {
  const toast = useToast();
  const { known, session } = useConnectorSession(tovrenClient);
  const [signingOut, setSigningOut] = useState(false);
  if (!known) return null;
  const email = sessionEmail(session);

  const signOut = async () => {
    setSigningOut(true);
    try {
      await tovrenSignOut();
      toast.info("Signed out of tovren");
      // The sign-in form takes the button's place: the page's heading takes focus.
      focusPageHeading();
    } catch (failure) {
      toast.error("Couldn't sign out of tovren", connectorFailureText(failure, "tovren"));
    } finally {
      setSigningOut(false);
    }
  };

  if (session) {
    return (
      <div className="page page-narrow">
        <header className="page-hero">
          <span className="page-hero-eyebrow">{EYEBROW}</span>
          <h1 className="page-hero-title">
            Logging to tovren as <span className="text-accent">{email}</span>.
          </h1>
          <p className="page-hero-sub">
            Every run for a candidate who came from an tovren import becomes a row on that client's
            tovren application list, attributed to you.
          </p>
          <div>
            <Pill tone="accent" dot>
              connected
            </Pill>
          </div>
        </header>
        <Section
          icon={<Users size={16} />}
          title="How candidates map"
          description="Nothing to link by hand."
        >
          <p>
            Candidates map to tovren clients through the import (
            <span className="mono">partner_external_id</span>).
          </p>
          <p className="text-muted">
            A candidate who did not come from an tovren import has no client id, so their runs are
            not logged there and the run card says so. Who you can apply for is set in the portal,
            not here.
          </p>
        </Section>
        <Section
          icon={<CircleCheck size={16} />}
          title="tovren session"
          description="Sign out to stop logging to tovren. It does not change your candidates."
        >
          <div className="tenant-status">
            <span className="mono">{email}</span>
            <Button
              size="sm"
              variant="danger"
              iconLeft={<LogOut size={13} />}
              loading={signingOut}
              onClick={() => void signOut()}
            >
              Sign out of tovren
            </Button>
          </div>
        </Section>
      </div>
    );
  }

  return (
    <div className="page page-compact">
      <header className="page-hero">
        <span className="page-hero-eyebrow">{EYEBROW}</span>
        <h1 className="page-hero-title">Connect tovren.</h1>
        <p className="page-hero-sub">
          Add your tovren login and every application you run for an imported candidate also lands
          on that client's tovren application list, under your name. Your candidates themselves come
          from the portal; this is only the connector.
        </p>
      </header>
      <motion.div
        className="card card-pad-md stack"
        initial={{ opacity: 0, y: 6 }}
        animate={{ opacity: 1, y: 0 }}
        transition={{ duration: 0.28, ease: motionEase }}
      >
        <ConnectorSignInForm
          platform="tovren"
          emailId="r_email"
          passwordId="r_password"
          emailLabel="Your tovren email"
          emailPlaceholder="you@tovren.example"
          passwordPlaceholder="••••••••"
          submitLabel="Connect tovren"
          successText="Signed in to tovren"
          signIn={tovrenSignIn}
        />
      </motion.div>
    </div>
  );
}
