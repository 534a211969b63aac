// The agent's turns in the browser for each kind of run, as plain data.
import type { BrowserScript, Submission } from "./scenario";

export type Turn = { event: "tool"; tool: string; ok: boolean } | { event: "assistant"; text: string };

const tool = (name: string, ok = true): Turn => ({ event: "tool", tool: name, ok });
const say = (text: string): Turn => ({ event: "assistant", text });

const OPENING: Turn[] = [say("Reading the application form"), tool("browser_navigate"), tool("fill_contact_details")];

export interface TurnOptions {
  script: BrowserScript;
  submission: Submission;
  practice: boolean;
  withLetter: boolean;
}

export function agentTurns(options: TurnOptions): Turn[] {
  switch (options.script) {
    case "stall":
      return OPENING;
    case "login":
      return [tool("browser_navigate"), say("The site asks to sign in before applying")];
    case "captcha":
      return [...OPENING, tool("solve_captcha", false), say("A captcha blocked the form")];
    case "stuck":
      return [...OPENING, tool("upload_resume"), tool("select_option", false), say("The form could not be completed")];
    case "refused":
      return [
        ...OPENING,
        tool("upload_resume"),
        tool("submit_application", false),
        say("The employer refused the application: it limits how often one person may apply"),
      ];
    case "submit":
      return [
        ...OPENING,
        tool("upload_resume"),
        ...(options.withLetter ? [tool("upload_cover_letter")] : []),
        tool("answer_screening_questions"),
        ...closingTurns(options),
      ];
  }
}

function closingTurns(options: TurnOptions): Turn[] {
  if (options.practice) return [tool("review_before_submit"), say("Practice run: stopping before submit")];
  if (options.submission === "unconfirmed") {
    return [tool("submit_application"), say("No confirmation appeared after submitting")];
  }
  return [tool("submit_application"), say("The employer confirmed the application")];
}

const TOOL_TURN_COST_USD = 0.04;
const ASSISTANT_TURN_COST_USD = 0.02;

export function turnCost(turn: Turn): number {
  return turn.event === "tool" ? TOOL_TURN_COST_USD : ASSISTANT_TURN_COST_USD;
}
