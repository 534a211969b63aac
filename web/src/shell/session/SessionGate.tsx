// The root of the page: restores the backend session and shows either the sign-in screen or
// the signed-in frame, which replace each other as the session comes and goes. It also takes
// sign-in links, runs the one-time clean-ups and decides when the update prompt shows.

import { Redirect, Route, Switch } from "wouter";
import { CostVisibilityProvider } from "../../partner/costVisibility";
import { backendClient } from "../backendClient";
import { dragRegion } from "../dragRegion";
import { AppShell } from "../frame/AppShell";
import { useToast } from "../kit";
import { SignInScreen } from "../signin/SignInScreen";
import { UpdateBanner } from "../updates/UpdateBanner";
import { EXPIRED_LINK_TEXT } from "./authCallbackLink";
import { LegacySignInDialog } from "./LegacySignInDialog";
import { useCallbackLinks } from "./useCallbackLinks";
import { useLegacyCleanups } from "./useLegacyCleanups";
import { useStoredSession } from "./useStoredSession";
import { useUpdateGate } from "./useUpdateGate";

export function SessionGate() {
  const { ready, session } = useStoredSession();
  const toast = useToast();
  useCallbackLinks(() => toast.error(EXPIRED_LINK_TEXT));
  const legacy = useLegacyCleanups();
  const update = useUpdateGate();
  const { updater } = update;

  let screen;
  if (!ready) screen = <div className="app-shell" {...dragRegion} />;
  else if (session) {
    screen = (
      <CostVisibilityProvider userId={session.user.id} client={backendClient}>
        <AppShell key={session.user.id} session={session} />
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
