import { fireEvent, render, screen } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { ToastProvider } from "../shell/kit";
import { ConnectorSignInForm } from "./ConnectorSignInForm";

it.each([
  ["", "", "Enter your tovren email and password."],
  ["  ", "secret", "Enter your tovren email."],
  ["riley@tovren.test", "", "Enter your password."],
])("an empty sign-in (%j, %j) says what to fill in and sends nothing", (email, password, text) => {
  const signIn = vi.fn();
  render(
    <ToastProvider>
      <ConnectorSignInForm
        platform="tovren"
        emailId="r_email"
        passwordId="r_password"
        emailLabel="Your tovren email"
        submitLabel="Connect tovren"
        successText="Signed in to tovren"
        signIn={signIn}
      />
    </ToastProvider>,
  );
  fireEvent.change(screen.getByLabelText("Your tovren email"), { target: { value: email } });
  fireEvent.change(screen.getByLabelText("Password"), { target: { value: password } });
  fireEvent.click(screen.getByRole("button", { name: "Connect tovren" }));
  expect(screen.getByText(text)).toBeTruthy();
  expect(signIn).not.toHaveBeenCalled();
});
