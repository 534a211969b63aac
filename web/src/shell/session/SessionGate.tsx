// The root of the page: restores the backend session and shows either the sign-in screen or
// the signed-in frame, which replace each other as the session comes and goes. It also takes
// sign-in links, runs the one-time clean-ups and decides when the update prompt shows.

import { lazy, Suspense, useEffect } from "react";
import { Redirect, Route, Switch } from "wouter";
import { CostVisibilityProvider } from "../../partner/costVisibility";
import { backendClient } from "../backendClient";
import { dragRegion } from "../dragRegion";
import { useToast } from "../kit/Toast";
import { SignInScreen } from "../signin/SignInScreen";
import { UpdateBanner } from "../updates/UpdateBanner";
import { EXPIRED_LINK_TEXT } from "./authCallbackLink";
import { LegacySignInDialog } from "./LegacySignInDialog";
import { useCallbackLinks } from "./useCallbackLinks";
import { useLegacyCleanups } from "./useLegacyCleanups";
import { useStoredSession } from "./useStoredSession";
import { useUpdateGate } from "./useUpdateGate";

// The signed-in frame and every page behind it are a script of their own, so that the sign-in
// screen is drawn without compiling them first. Signed out, it loads once the screen is up.
const loadFrame = () => import("../frame/AppShell");
const AppShell = lazy(() => loadFrame().then((module) => ({ default: module.AppShell })));
const FRAME_LOAD_DELAY_MS = 300;

export function SessionGate() {
  const { ready, session } = useStoredSession();
  const toast = useToast();
  useCallbackLinks(() => toast.error(EXPIRED_LINK_TEXT));
  const legacy = useLegacyCleanups();
  const update = useUpdateGate();
  const { updater } = update;
  const signedOut = ready && !session;
  useEffect(() => {
    if (!signedOut) return;
    const timer = setTimeout(() => void loadFrame().catch(() => undefined), FRAME_LOAD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [signedOut]);

  let screen;
  if (!ready) screen = <div className="app-shell" {...dragRegion} />;
  else if (session) {
    screen = (
      <CostVisibilityProvider userId={session.user.id} client={backendClient}>
        <Suspense fallback={<div className="app-shell" {...dragRegion} />}>
          <AppShell key={session.user.id} session={session} />
        </Suspense>
      </CostVisibilityProvider>
    );
  } else {
    screen = (
      <Switch>
        <Route path="/signin" component={SignInScreen} />
        <Route>
          <Redirect to="/signin" replace />
        </Route>
      </Switch>
    );
  }

  return (
    <>
      {screen}
      {update.visible && updater.available && (
        <UpdateBanner
          update={updater.available}
          currentVersion={update.appVersion}
          progress={updater.progress}
          downloading={updater.status === "downloading"}
          installing={updater.status === "installing"}
          error={updater.status === "error"}
          onInstall={() => void updater.install()}
          onLater={update.later}
          onClose={update.close}
        />
      )}
      {legacy.dialogOpen && (
        <LegacySignInDialog error={legacy.error} onSignInAsMyself={legacy.signInAsMyself} />
      )}
    </>
  );
}
