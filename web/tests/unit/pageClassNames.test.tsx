// Every class the recruiter workspace, the Preferences page and the update prompt's progress
// draw has a rule in the style sheet.
import { render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { StaffingPlatformSection } from "../../src/partner/StaffingPlatformSection";
import { TenantWorkspace } from "../../src/partner/TenantWorkspace";
import { installFakeHost, type FakeHost } from "../../src/host/testing/hostFake";
import { ToastProvider } from "../../src/shell/kit";
import { SettingsPage } from "../../src/shell/settings/SettingsPage";
import { createSettingsStore } from "../../src/shell/settingsStore";
import { UpdateBanner } from "../../src/shell/updates/UpdateBanner";
import { UpdaterProvider } from "../../src/shell/updates/UpdaterProvider";
import { classesWithoutRule, collectClassNames } from "./styleSheet";

vi.mock("../../src/partner/useTenant", () => ({
  useTenant: () => ({ tenant: { id: "p-1", slug: "acme", name: "Acme" }, loaded: true }),
  useStaffingConnection: () => ({ connection: null, loaded: true }),
}));

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

it("every class of the recruiter and Preferences pages has a rule", async () => {
  host = installFakeHost({ storeFiles: { "settings.json": {} } });
  const noop = vi.fn();
  const update = {
    version: "1.2.0",
    currentVersion: "1.1.0",
    date: null,
    body: "",
    rawJson: {},
    rid: 1,
  };
  render(
    <ToastProvider>
      <UpdaterProvider>
        <TenantWorkspace partnerCompanyId="p-1" role="partner_admin" bookSize={1} />
        <StaffingPlatformSection company="Acme" connection={null} loaded={false} />
        <SettingsPage store={createSettingsStore()} />
        <UpdateBanner
          update={update}
          currentVersion="1.1.0"
          progress={40}
          downloading
          installing={false}
          error={false}
          onInstall={noop}
          onLater={noop}
          onClose={noop}
        />
      </UpdaterProvider>
    </ToastProvider>,
  );
  await screen.findByText("Set the rules.");
  expect(screen.getByText("1 candidate in your book")).toBeTruthy();
  const used = collectClassNames();
  expect(classesWithoutRule(used)).toEqual([]);
  for (const name of [
    "tenant-facts",
    "tenant-trail-icon",
    "tenant-status",
    "settings-advanced",
    "update-progress-fill",
  ]) {
    expect(used.has(name), name).toBe(true);
  }
});
