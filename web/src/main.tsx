import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { Router } from "wouter";
import "./styles/index.css";
import { applyAppearance, readAppearance } from "./shell/appearance";
import { backendClient } from "./shell/backendClient";
import { installDragRegions } from "./shell/dragRegion";
import { ToastProvider } from "./shell/kit/Toast";
import { SessionGate } from "./shell/session/SessionGate";
import { beginStartReads } from "./shell/session/startReads";
import { useSessionHistory } from "./shell/session/useSessionHistory";
import { settingsStore } from "./shell/settingsStore";
import { loadInterfaceFace, settledWithin } from "./shell/start/firstScreen";
import { applyPlatform } from "./shell/start/platform";
import { UpdaterProvider } from "./shell/updates/UpdaterProvider";

const FIRST_SCREEN_WAIT_MS = 250;

// Start-up marks, read by the start-up benchmark's probe and the web view's inspector.
performance.mark("app:module");
applyAppearance(readAppearance());
applyPlatform();
installDragRegions();
// Only a WebDriver session gets the engine's test handle, so its code loads for that alone.
if (navigator.webdriver === true) {
  void import("./engine/engineAutomation").then((module) => module.installEngineAutomation());
}

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("index.html has no #root element");

// The first render waits (a little at most) for what the first screen shows, so that it draws
// that screen at once; a read slower than this goes on, and the screen follows when it answers.
const firstScreen = [beginStartReads(backendClient, settingsStore), loadInterfaceFace()];
void settledWithin(firstScreen, FIRST_SCREEN_WAIT_MS).then(() =>
  createRoot(rootElement).render(
    <StrictMode>
      <Router hook={useSessionHistory}>
        <ToastProvider>
          <UpdaterProvider>
            <SessionGate />
          </UpdaterProvider>
        </ToastProvider>
      </Router>
    </StrictMode>,
  ),
);
