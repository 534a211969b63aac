import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";

let host: FakeHost;
beforeEach(() => {
  vi.resetModules();
});
afterEach(() => {
  host?.uninstall();
  vi.unstubAllGlobals();
});

async function renderScreen(settings: Record<string, unknown> = {}) {
  host = installFakeHost({ storeFiles: { "settings.json": settings } });
  const { SignInScreen } = await import("./SignInScreen");
  return render(<SignInScreen />);
}

function stubWebsite() {
  const replies: Array<(body: unknown) => void> = [];
  const fetchFn = vi.fn(
    (_url: string, _init: RequestInit) =>
      new Promise<Response>((resolve) =>
        replies.push((body) => resolve(new Response(JSON.stringify(body)))),
      ),
  );
  vi.stubGlobal("fetch", fetchFn);
  return { fetchFn, replies };
}

const linkButton = () => screen.getByRole("button", { name: "Email me a sign-in link" });
const resetButton = () =>
  screen.getByRole("button", { name: "Forgot or never set a password? Email me a reset link" });

it("greets a device that signed in before with 'Welcome back.'", async () => {
  await renderScreen({ signed_in_before: true });
  expect(await screen.findByText("Welcome back.")).toBeTruthy();
  expect(screen.getByText("Sign in to keep applying.")).toBeTruthy();
});

it("asks for the e-mail first and sends nothing when it is blank", async () => {
  const { fetchFn } = stubWebsite();
  await renderScreen();
  fireEvent.change(screen.getByLabelText("Email"), { target: { value: "   " } });
  fireEvent.click(linkButton());
  expect(await screen.findByText("Enter your email first.")).toBeTruthy();
  expect(fetchFn).not.toHaveBeenCalled();
});

it("sends the trimmed e-mail; while sending only the two links are disabled", async () => {
  const { fetchFn, replies } = stubWebsite();
  await renderScreen();
  fireEvent.change(screen.getByLabelText("Email"), { target: { value: "  sam@example.org " } });
  fireEvent.click(resetButton());
  expect(screen.getByRole("button", { name: "Sending…" })).toBeTruthy();
  expect((linkButton() as HTMLButtonElement).disabled).toBe(true);
  expect((screen.getByRole("button", { name: "Continue" }) as HTMLButtonElement).disabled).toBe(
    false,
  );
  expect(JSON.parse(String(fetchFn.mock.calls[0]![1].body))).toEqual({
    email: "sam@example.org",
    kind: "password_reset",
  });

  await act(async () => replies[0]!({ ok: false, message: "Too many emails requested." }));
  const notice = await screen.findByRole("status");
  expect(notice.textContent).toBe("Too many emails requested.");
  expect(notice.className).toBe("signin-notice");
  expect(screen.queryByRole("alert")).toBeNull();
  expect((resetButton() as HTMLButtonElement).disabled).toBe(false);
});

it("shows an unreachable website as the error line", async () => {
  vi.stubGlobal(
    "fetch",
    vi.fn(async () => {
      throw new TypeError("Failed to fetch");
    }),
  );
  await renderScreen();
  fireEvent.change(screen.getByLabelText("Email"), { target: { value: "sam@example.org" } });
  fireEvent.click(linkButton());
  expect((await screen.findByRole("alert")).textContent).toBe(
    "Can't reach the Pelbrook website right now. Check your internet connection and try again.",
  );
});

it("says inline what is wrong with the e-mail, focuses it, and an edit clears the message", async () => {
  await renderScreen();
  const email = screen.getByLabelText("Email");
  expect(document.activeElement).toBe(email);
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  expect((await screen.findByRole("alert")).textContent).toBe("Enter your email address.");
  fireEvent.change(email, { target: { value: "sam@northwind" } });
  await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  expect((await screen.findByRole("alert")).textContent).toBe(
    "Enter a valid email address, like you@example.com.",
  );
  expect(document.activeElement).toBe(email);
  fireEvent.change(email, { target: { value: "sam@northwind.test" } });
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  expect((await screen.findByRole("alert")).textContent).toBe("Enter your password.");
  expect(document.activeElement).toBe(screen.getByLabelText("Password"));
});

it("never shows an error and a notice together", async () => {
  const { replies } = stubWebsite();
  await renderScreen();
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  expect(await screen.findByRole("alert")).toBeTruthy();
  fireEvent.change(screen.getByLabelText("Email"), { target: { value: "sam@example.org" } });
  fireEvent.click(linkButton());
  await act(async () => replies[0]!({ ok: true, message: "Sent." }));
  expect(await screen.findByRole("status")).toBeTruthy();
  await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  expect((await screen.findByRole("alert")).textContent).toBe("Enter your password.");
  await waitFor(() => expect(screen.queryByRole("status")).toBeNull());
});
