import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { Router } from "wouter";
import "./styles/index.css";
import { installEngineAutomation } from "./engine/engineAutomation";
import { applyAppearance, readAppearance } from "./shell/appearance";
import { installDragRegions } from "./shell/dragRegion";
import { ToastProvider } from "./shell/kit";
import { SessionGate } from "./shell/session/SessionGate";
import { useSessionHistory } from "./shell/session/useSessionHistory";
import { applyPlatform } from "./shell/start/platform";
import { UpdaterProvider } from "./shell/updates/UpdaterProvider";

// Start-up marks, read by the start-up benchmark's probe and the web view's inspector.
performance.mark("app:module");
applyAppearance(readAppearance());
applyPlatform();
installDragRegions();
installEngineAutomation();

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("index.html has no #root element");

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
);
