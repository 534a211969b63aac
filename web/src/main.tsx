import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles/index.css";
import { applyAppearance, readAppearance } from "./shell/appearance";
import { installDragRegions } from "./shell/dragRegion";
import { StartPage } from "./shell/StartPage";

applyAppearance(readAppearance());
installDragRegions();

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("index.html has no #root element");

createRoot(rootElement).render(
  <StrictMode>
    <StartPage />
  </StrictMode>,
);
