// Every class the sign-in screen and the signed-in frame's parts draw has a rule in the style
// sheet: a renamed or missing rule shows up here rather than as an unstyled screen.
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { bookFromPartnerRows } from "../../src/partner/book";
import { CandidateSwitcher } from "../../src/partner/CandidateSwitcher";
import { OrphanScreen, WaitingView } from "../../src/shell/frame/AccountStates";
import { LiveStatusView } from "../../src/shell/frame/LiveStatusView";
import { ShellBar } from "../../src/shell/frame/ShellBar";
import { TabStrip } from "../../src/shell/frame/TabStrip";
import { NAV_TABS } from "../../src/shell/frame/navTabs";
import { WorkerStatusView } from "../../src/shell/frame/WorkerStatusView";
import { installFakeHost, type FakeHost } from "../../src/host/testing/hostFake";
import { ToastProvider } from "../../src/shell/kit";
import { LegacySignInDialog } from "../../src/shell/session/LegacySignInDialog";
import { SignInScreen } from "../../src/shell/signin/SignInScreen";
import { FirstRunTour } from "../../src/shell/tour/FirstRunTour";
import { HelpMenu } from "../../src/shell/tour/HelpMenu";
import { TOUR_STEPS } from "../../src/shell/tour/tourSteps";
import { UpdateBanner } from "../../src/shell/updates/UpdateBanner";
import { classesWithoutRule, collectClassNames } from "./styleSheet";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

it("every class of the sign-in screen and the frame's parts has a rule", () => {
  host = installFakeHost();
  const noop = vi.fn();
  const update = {
    version: "1.2.0",
    currentVersion: "1.1.0",
    date: null,
    body: "Fixes",
    rawJson: {},
    rid: 1,
  };
  render(
    <ToastProvider>
      <SignInScreen />
      <ShellBar
        onSignOut={noop}
        switcher={
          <div className="shell-switcher is-dimmed">
            <CandidateSwitcher
              entries={bookFromPartnerRows([
                { user_id: "u1", first_name: "Ann", email: "ann@example.org", is_draft: true },
              ])}
              activeUserId="u1"
              onSwitch={noop}
              busy={false}
              loadFailed={false}
              footerHref="https://site/portal/candidates"
              onOpenFooter={noop}
            />
          </div>
        }
        end={
          <>
            <LiveStatusView status="live" />
            <LiveStatusView status="delayed" />
            <WorkerStatusView status={{ state: "ready" }} />
            <WorkerStatusView status={{ state: "down", message: "gone" }} />
            <HelpMenu
              items={["tour", "dashboard"]}
              tourOpen={false}
              onTour={noop}
              onDashboard={noop}
            />
          </>
        }
      />
      <TabStrip tabs={NAV_TABS} current={NAV_TABS[0]!} onSelect={noop} scrollKey="/" />
      <WaitingView state="loading" operator onRetryAccount={noop} onRetryBook={noop} />
      <WaitingView
        state="account-failed"
        operator={false}
        onRetryAccount={noop}
        onRetryBook={noop}
      />
      <OrphanScreen onSignOut={noop} />
      <FirstRunTour
        steps={TOUR_STEPS.slice(-1)}
        dashboardAvailable
        openedBy="auto"
        onStep={noop}
        onClose={noop}
        onOpenDashboard={noop}
      />
      <LegacySignInDialog error="Could not finish." onSignInAsMyself={async () => undefined} />
      <UpdateBanner
        update={update}
        currentVersion="1.1.0"
        progress={0}
        downloading={false}
        installing={false}
        error
        onInstall={noop}
        onLater={noop}
        onClose={noop}
      />
    </ToastProvider>,
  );
  fireEvent.click(document.querySelector(".switcher-trigger")!);
  const used = collectClassNames();
  fireEvent.click(screen.getByRole("button", { name: "Help" }));
  collectClassNames("[class]", used);

  expect(classesWithoutRule(used)).toEqual([]);
  for (const name of [
    "signin-card",
    "switcher-entry-sub",
    "tour-link",
    "bridge-dot",
    "modal",
    "update-status-error",
  ]) {
    expect(used.has(name), name).toBe(true);
  }
});
