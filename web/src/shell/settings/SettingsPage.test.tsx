import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { ToastProvider } from "../kit";
import { createSettingsStore } from "../settingsStore";
import { UpdaterProvider } from "../updates/UpdaterProvider";
import { SettingsPage, STORE_UNAVAILABLE } from "./SettingsPage";

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  vi.restoreAllMocks();
});

async function renderPage(config: unknown) {
  host = installFakeHost({ storeFiles: { "settings.json": { config } } });
  render(
    <ToastProvider>
      <UpdaterProvider>
        <SettingsPage store={createSettingsStore()} />
      </UpdaterProvider>
    </ToastProvider>,
  );
  await screen.findByText("Set the rules.");
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;

it("cleans a hand-edited record, hides cost fields and writes hidden values back unchanged", async () => {
  await renderPage({
    letter_salutation: 5,
    min_coverage: "high",
    max_cost_usd: 3.5,
    generation_model: "model-x",
    lanes: 2,
    openai_api_key: "sk-old",
  });
  expect(field("Salutation").value).toBe("");
  expect(field("Minimum keyword coverage (%)").value).toBe("90");
  expect(screen.queryByLabelText("Max cost per run (USD)")).toBeNull();
  expect(screen.queryByLabelText("Generation model override")).toBeNull();
  expect(document.body.textContent).not.toContain("undefined");

  fireEvent.change(field("Salutation"), { target: { value: "Hello team," } });
  fireEvent.click(screen.getByRole("button", { name: "Save defaults" }));
  expect(await screen.findByText("Settings saved")).toBeTruthy();
  const saved = host!.savedSettings().config as Record<string, unknown>;
  expect(saved).toMatchObject({
    letter_salutation: "Hello team,",
    min_coverage: 90,
    max_cost_usd: 3.5,
    generation_model: "model-x",
    lanes: 2,
  });
  expect(saved).not.toHaveProperty("openai_api_key");
});

it("stores only numbers in range, lets a field be empty while typed, and refuses a plain-http cloud server until it is emptied", async () => {
  await renderPage({});
  const lanes = field("Parallel lanes");
  fireEvent.focus(lanes);
  fireEvent.change(lanes, { target: { value: "" } });
  expect(lanes.value).toBe("");
  fireEvent.change(lanes, { target: { value: "4" } });
  expect(lanes.value).toBe("4");
  fireEvent.change(lanes, { target: { value: "40" } });
  expect(screen.getByText("Enter a number from 1 to 10.")).toBeTruthy();
  fireEvent.blur(lanes);
  // A refused entry keeps what the box held before this edit, not a value passed while typing.
  expect(lanes.value).toBe("3");
  expect(screen.getByText("Enter a number from 1 to 10. Kept 3.")).toBeTruthy();

  const coverage = field("Minimum keyword coverage (%)");
  fireEvent.focus(coverage);
  for (const text of ["1", "15", "150"]) fireEvent.change(coverage, { target: { value: text } });
  fireEvent.blur(coverage);
  expect(coverage.value).toBe("90");
  expect(screen.getByText("Enter a number from 0 to 100. Kept 90.")).toBeTruthy();
  fireEvent.focus(coverage);
  fireEvent.change(coverage, { target: { value: "" } });
  fireEvent.blur(coverage);
  expect(coverage.value).toBe("90");

  const cloudLanes = field("Cloud lanes");
  fireEvent.focus(cloudLanes);
  fireEvent.change(cloudLanes, { target: { value: "" } });
  fireEvent.blur(cloudLanes);
  expect(cloudLanes.value).toBe("1");

  fireEvent.change(field("Cloud server"), { target: { value: "http://cloud.example.com" } });
  expect(screen.getByText("Cloud connections require HTTPS.")).toBeTruthy();
  const save = screen.getByRole("button", { name: "Save cloud settings" }) as HTMLButtonElement;
  expect(save.disabled).toBe(true);

  fireEvent.change(field("Cloud server"), { target: { value: "https://cloud.example.com/" } });
  expect(save.disabled).toBe(false);
  fireEvent.click(save);
  expect(await screen.findByText("Cloud settings saved")).toBeTruthy();
  expect(field("Cloud server").value).toBe("https://cloud.example.com");
  expect(host!.savedSettings().config).toMatchObject({
    cloud_endpoint: "https://cloud.example.com",
    lanes: 3,
    min_coverage: 90,
    cloud_lanes: 1,
  });
});

it("shows the defaults when the store cannot be read", async () => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  host = installFakeHost({ failures: { "plugin:store|load": "store unavailable" } });
  render(
    <ToastProvider>
      <UpdaterProvider>
        <SettingsPage store={createSettingsStore()} />
      </UpdaterProvider>
    </ToastProvider>,
  );
  await screen.findByText("Set the rules.");
  expect(field("Cloud lanes").value).toBe("3");
  expect(warn).toHaveBeenCalledWith(STORE_UNAVAILABLE, expect.anything());
});

it("says why the worker is down, with the host's diagnostics", async () => {
  host = installFakeHost({ storeFiles: { "settings.json": {} } });
  host.handle("bridge_request", () => {
    throw "bridge exited (1); the next request restarts it";
  });
  render(
    <ToastProvider>
      <UpdaterProvider>
        <SettingsPage store={createSettingsStore()} />
      </UpdaterProvider>
    </ToastProvider>,
  );
  expect(await screen.findByText("Not connected")).toBeTruthy();
  expect(screen.getByText("bridge exited (1); the next request restarts it")).toBeTruthy();
  await waitFor(() => expect(screen.getByText(/^mode: /)).toBeTruthy());
});
