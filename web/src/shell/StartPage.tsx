import { useEffect, useState } from "react";
import { hostErrorText } from "./host";
import { appDataDir } from "../runs/nativeBridge";
import { BrandMark } from "./kit/BrandMark";
import { dragRegion } from "./dragRegion";

type DataDir =
  { state: "loading" } | { state: "ok"; path: string } | { state: "failed"; error: string };

/** The page shown until the signed-in frame exists: the brand and where the program keeps its files. */
export function StartPage() {
  const [dataDir, setDataDir] = useState<DataDir>({ state: "loading" });

  useEffect(() => {
    let live = true;
    appDataDir().then(
      (path) => live && setDataDir({ state: "ok", path }),
      (error) => live && setDataDir({ state: "failed", error: hostErrorText(error) }),
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main className="start-page" {...dragRegion}>
      <BrandMark size={48} />
      <h1>Pelbrook</h1>
      <p className="text-muted mono t-12" data-testid="data-dir">
        {dataDir.state === "loading" && "Finding the data folder…"}
        {dataDir.state === "ok" && `Data folder: ${dataDir.path}`}
        {dataDir.state === "failed" && `Data folder unavailable: ${dataDir.error}`}
      </p>
    </main>
  );
}
