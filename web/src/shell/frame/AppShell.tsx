// The signed-in frame: the shell bar, the tabs and the main area. It decides the kind of
// account and the candidate every page works for, and rebuilds every page when that candidate
// changes or the operator switches.

import { useCallback, useEffect } from "react";
import type { Session } from "@supabase/supabase-js";
import { useLocation } from "wouter";
import { shellMode } from "../../partner/accountMode";
import { AccountContext, type AccountContextValue } from "../../partner/AccountContext";
import { CandidateSwitcher } from "../../partner/CandidateSwitcher";
import { usePartnerBrand } from "../../partner/partnerBrand";
import { RecruiterPill, showsRecruiterPill } from "../../partner/RecruiterPill";
import { connectorKind } from "../../partner/tenant";
import { effectiveCandidate, remountKey } from "../../partner/reconcile";
import { switcherModel } from "../../partner/switcherModel";
import { useAccountMode } from "../../partner/useAccount";
import { useBook } from "../../partner/useBook";
import { useBookLive } from "../../partner/useBookLive";
import { useReconciledCandidate } from "../../partner/useReconciledCandidate";
import { useLegacyQueueNotice } from "../../runs/queue/useLegacyQueueNotice";
import { useBridgeDownClearing, useInterruptedLaneRecovery } from "../../runs/queue/useLaneRunner";
import { useUnreadStop } from "../../runs/queue/stopMemory";
import { forgetAccountState } from "../session/accountEnd";
import { useSignOut } from "../session/useSignOut";
import { siteAddress } from "../buildSettings";
import { noDragRegion } from "../dragRegion";
import { cx } from "../kit";
import { openExternal } from "../openExternal";
import { FirstRunTour } from "../tour/FirstRunTour";
import { HelpMenu } from "../tour/HelpMenu";
import { TOUR_STEPS } from "../tour/tourSteps";
import { helpItems } from "../tour/tourRules";
import { useHomeFlags } from "../tour/useHomeFlags";
import { useSignInMark } from "../tour/useSignInMark";
import { useWalkthrough } from "../tour/useWalkthrough";
import { OrphanScreen, WaitingView, waitingState } from "./AccountStates";
import { useBuiltInConnector } from "./builtInConnector";
import { CloudSyncIndicator } from "../../runs/cloud/CloudSyncIndicator";
import { LiveStatusView } from "./LiveStatusView";
import { currentTab, visibleTabs } from "./navTabs";
import { RoutedPages } from "./RoutedPages";
import { ShellBar } from "./ShellBar";
import { MailboxPill, useMailbox } from "../../mailbox/MailboxPill";
import { mailboxConnectUrl } from "../../mailbox/mailbox";
import { TabStrip } from "./TabStrip";
import { pageName, skipTarget, usePageFocus } from "./pageFocus";
import { focusWhenReady } from "../focusWhenReady";
import { useRememberSignIn } from "./useRememberSignIn";
import { useWorkerHealth } from "./useWorkerHealth";
import { WorkerStatusView } from "./WorkerStatusView";

export const PORTAL_CANDIDATES_PATH = "/portal/candidates";
const UNREAD_STOP_MARK = "Applying stopped while this page was not shown; open it to see why.";

export function AppShell({ session }: { session: Session }) {
  const userId = session.user.id;
  const [location, navigate] = useLocation();
  const { signingOut, signOut } = useSignOut();
  const connector = useBuiltInConnector();
  const account = useAccountMode(userId, connector.email !== null);
  const accountKnown = account.loaded && account.hasProfile !== null;
  const operator = account.mode === "operator";
  const frame = shellMode(account.mode, account.loaded ? account.hasProfile : null);
  const book = useBook(account.membership);
  const liveStatus = useBookLive(account.membership, book.refresh);
  const candidate = useReconciledCandidate({
    accountKnown,
    mode: account.mode,
    book: book.book,
    bookLoaded: book.loaded,
    bookFailed: book.failed,
  });
  const effective = effectiveCandidate({
    accountKnown,
    mode: account.mode,
    reconciled: candidate.reconciled,
    activeCandidate: candidate.activeCandidate,
    sessionUserId: userId,
  });
  const direct = accountKnown && !operator && connector.checked && account.userId === userId;
  const homeFlags = useHomeFlags(direct);
  const worker = useWorkerHealth();
  useBridgeDownClearing(worker);
  const walkthrough = useWalkthrough(
    userId,
    direct && frame === "direct" && homeFlags.desktop && effective !== null,
  );

  // The runner's batch, applied-elsewhere sets, unread stops and sync marks belong to the user
  // who made them.
  useEffect(() => () => forgetAccountState(), [userId]);
  const unreadStop = useUnreadStop();
  useRememberSignIn();
  useLegacyQueueNotice(candidate.reconciled);
  useInterruptedLaneRecovery(candidate.reconciled);
  useSignInMark(userId, direct && account.hasProfile === true);

  useEffect(() => {
    if (accountKnown && !operator && location.startsWith("/recruiter")) {
      navigate("/", { replace: true });
    }
  }, [accountKnown, operator, location, navigate]);

  const ownAccount = account.userId === userId;
  const brand = usePartnerBrand(ownAccount ? (account.membership?.partnerCompanyId ?? null) : null);
  const kind = connectorKind({
    membership: account.membership,
    loaded: account.loaded,
    accountKnown,
    tovrenConnected: connector.email !== null,
  });

  const model = switcherModel(book.book, candidate.activeCandidate, account.mode);
  const inbox = useMailbox(frame === "orphan" ? null : effective);
  const inboxPill = effective ? (
    <MailboxPill
      mailbox={inbox.mailbox}
      loaded={inbox.loaded}
      audience={operator ? "operator" : "candidate"}
      onConnect={() => void openExternal(mailboxConnectUrl(effective))}
    />
  ) : null;
  const tabs = visibleTabs(operator);
  const current = currentTab(location, tabs);
  usePageFocus(location, pageName(location, current));
  const portal = siteAddress(PORTAL_CANDIDATES_PATH);

  const onSwitch = useCallback(
    (candidateId: string) => {
      void candidate.switchTo(candidateId).then(() => navigate("/"));
    },
    [candidate, navigate],
  );

  const onTourStep = (route: string) => {
    if (route !== location) navigate(route);
  };

  if (frame === "orphan") {
    return (
      <div className="app-shell">
        <ShellBar onSignOut={signOut} signingOut={signingOut} brand={brand} />
        <main className="shell-main">
          <OrphanScreen onSignOut={signOut} signingOut={signingOut} />
        </main>
      </div>
    );
  }

  const context: AccountContextValue | null =
    effective === null
      ? null
      : {
          loaded: account.loaded,
          accountKnown,
          membership: account.membership,
          tovrenConnected: connector.email !== null,
          bookSize: book.loaded && !book.failed ? book.book.length : null,
          direct,
          candidateId: effective,
          sessionUserId: userId,
        };

  const switcher = model.visible ? (
    <div className={cx("shell-switcher", current?.global && "is-dimmed")} {...noDragRegion}>
      <CandidateSwitcher
        entries={model.entries}
        activeUserId={model.active?.user_id ?? null}
        onSwitch={onSwitch}
        busy={!book.loaded}
        loadFailed={book.failed}
        footerHref={portal}
        onOpenFooter={() => void openExternal(portal)}
      />
      {inboxPill}
    </div>
  ) : null;

  return (
    <div className="app-shell">
      <button
        type="button"
        className="skip-link"
        onClick={() => focusWhenReady(skipTarget, { frames: 0 })}
      >
        {location === "/" ? "Skip to results" : "Skip to content"}
      </button>
      <ShellBar
        switcher={switcher}
        onSignOut={signOut}
        signingOut={signingOut}
        brand={brand}
        end={
          <>
            {!model.visible && inboxPill}
            {showsRecruiterPill(operator, connector.email, kind.kind) && (
              <RecruiterPill email={connector.email!} />
            )}
            <CloudSyncIndicator operator={userId} onOpen={() => navigate("/queue")} />
            <LiveStatusView status={liveStatus} />
            <WorkerStatusView status={worker} />
            <HelpMenu
              items={helpItems(direct, homeFlags)}
              tourOpen={walkthrough.open}
              onTour={walkthrough.openFromHelp}
              onDashboard={() => void openExternal(siteAddress("/home"))}
            />
          </>
        }
      />
      <TabStrip
        tabs={tabs}
        current={current}
        onSelect={(tab) => navigate(tab.path)}
        scrollKey={`${location}|${account.mode}`}
        marks={unreadStop ? { "/queue": UNREAD_STOP_MARK } : undefined}
      />
      <main className="shell-main">
        {context ? (
          <AccountContext.Provider value={context}>
            <div key={remountKey(candidate.switchCount, effective)} data-candidate={effective}>
              <RoutedPages location={location} navigate={navigate} />
            </div>
          </AccountContext.Provider>
        ) : (
          <WaitingView
            state={waitingState(account.loaded, accountKnown, operator && book.failed)}
            operator={operator}
            onRetryAccount={account.retry}
            onRetryBook={() => void book.refresh()}
          />
        )}
      </main>
      {walkthrough.open && walkthrough.openedBy && direct && effective !== null && (
        <FirstRunTour
          steps={TOUR_STEPS}
          dashboardAvailable={homeFlags.candidateHome}
          openedBy={walkthrough.openedBy}
          onStep={(step) => onTourStep(step.route)}
          onClose={(how) => {
            walkthrough.close(how);
            if (how === "finished" && location !== "/") navigate("/");
          }}
          onOpenDashboard={() => void openExternal(siteAddress("/home"))}
        />
      )}
    </div>
  );
}
