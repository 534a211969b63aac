import type { MethodHandler } from "../bridge/method-context";

// The stand-in has no Claude Code to ask; PELBROOK_STANDIN_CLAUDE_EMAIL lets a
// demo show the signed-in state.
export const claudePlanStatus: MethodHandler = (_params, ctx) => {
  const email = ctx.config.claudeEmail;
  return email
    ? { installed: true, signed_in: true, email, plan: "Pro", reason: null }
    : {
        installed: true,
        signed_in: false,
        email: null,
        plan: null,
        reason: "Claude Code is not signed in on this computer.",
      };
};
