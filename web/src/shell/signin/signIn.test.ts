import { describe, expect, it, vi } from "vitest";
import { greetingFor } from "./greeting";
import { requestSignInEmail, SEND_FAILED_NOTICE, signInEmailNotice } from "./signInEmail";
import {
  BACKEND_UNREACHABLE_TEXT,
  EMAIL_MALFORMED_TEXT,
  EMAIL_MISSING_TEXT,
  emailProblem,
  signInErrorText,
  UNCONFIRMED_TEXT,
  WRONG_CREDENTIALS_TEXT,
} from "./signInErrorText";

describe("the greeting", () => {
  it.each([
    [0, "Burning the midnight oil"],
    [4, "Burning the midnight oil"],
    [5, "Good morning"],
    [11, "Good morning"],
    [12, "Good afternoon"],
    [17, "Good evening"],
    [20, "Good evening"],
    [21, "Working late"],
    [23, "Working late"],
  ])("at %i: %s", (hour, greeting) => {
    expect(greetingFor(hour)).toBe(greeting);
  });
});

describe("password sign-in errors", () => {
  it.each([
    [{ message: "Invalid login credentials", code: "invalid_credentials" }, WRONG_CREDENTIALS_TEXT],
    [{ message: "Email not confirmed", code: "email_not_confirmed" }, UNCONFIRMED_TEXT],
    [
      { message: "Too many requests", code: "over_request_rate_limit" },
      "Too many requests (over_request_rate_limit)",
    ],
    [new TypeError("Failed to fetch"), BACKEND_UNREACHABLE_TEXT],
    [
      { name: "AuthRetryableFetchError", message: "Load failed", status: 0 },
      BACKEND_UNREACHABLE_TEXT,
    ],
    [new Error("Load failed"), BACKEND_UNREACHABLE_TEXT],
  ])("%j", (failure, text) => {
    expect(signInErrorText(failure)).toBe(text);
  });
});

describe("the e-mail field", () => {
  it.each([
    ["", EMAIL_MISSING_TEXT],
    ["   ", EMAIL_MISSING_TEXT],
    ["sam", EMAIL_MALFORMED_TEXT],
    ["sam@", EMAIL_MALFORMED_TEXT],
    ["sam@example", EMAIL_MALFORMED_TEXT],
    ["sam rivera@example.org", EMAIL_MALFORMED_TEXT],
    ["sam@example.", EMAIL_MALFORMED_TEXT],
    [" sam@example.org ", null],
    ["sam.rivera+jobs@northwind.co.uk", null],
  ])("%j", (text, problem) => {
    expect(emailProblem(text)).toBe(problem);
  });
});

describe("e-mailed links", () => {
  const replying = (body: string) =>
    vi.fn(async (_url: string, _init: RequestInit) => new Response(body, { status: 400 }));

  it("posts the e-mail and kind as JSON and reads ok and message whatever the status", async () => {
    const fetchFn = replying(
      JSON.stringify({ ok: false, message: "Enter a valid email address." }),
    );
    const reply = await requestSignInEmail(
      "a@b.org",
      "password_reset",
      fetchFn as never,
      "https://site/x",
    );
    expect(reply).toEqual({ ok: false, message: "Enter a valid email address." });
    const [url, init] = fetchFn.mock.calls[0]!;
    expect(url).toBe("https://site/x");
    expect(init.method).toBe("POST");
    expect(new Headers(init.headers).get("content-type")).toBe("application/json");
    expect(JSON.parse(String(init.body))).toEqual({ email: "a@b.org", kind: "password_reset" });
  });

  it("counts a reply that is not JSON as a refusal without a message", async () => {
    const reply = await requestSignInEmail(
      "a@b.org",
      "signin_link",
      replying("<html>") as never,
      "u",
    );
    expect(reply).toEqual({ ok: false, message: null });
    expect(signInEmailNotice("signin_link", reply)).toBe(SEND_FAILED_NOTICE);
  });

  it("adds the inbox hint only to a sent sign-in link", () => {
    const sent = { ok: true, message: "We sent a sign-in link to a@b.org." };
    expect(signInEmailNotice("signin_link", sent)).toBe(
      'We sent a sign-in link to a@b.org. Check your inbox. The email has two buttons; click "Open in Pelbrook desktop" (each email works once).',
    );
    expect(signInEmailNotice("password_reset", sent)).toBe(sent.message);
    expect(signInEmailNotice("signin_link", { ok: false, message: "Slow down." })).toBe(
      "Slow down.",
    );
  });
});
