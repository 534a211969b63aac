// A test-only page that draws every kit component, for the browser tests' screenshots and
// interaction checks. ?theme=light|dark forces the appearance. Not part of the shipped app.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../../../src/styles/index.css";
import { applyAppearance, parseAppearance } from "../../../src/shell/appearance";
import { ToastProvider } from "../../../src/shell/kit";
import { KitGallery } from "./KitGallery";

const theme = new URLSearchParams(location.search).get("theme");
applyAppearance(parseAppearance(theme), document.documentElement, sessionStorage);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ToastProvider>
      <KitGallery />
    </ToastProvider>
  </StrictMode>,
);
