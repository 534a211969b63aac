import { useEffect, useState } from "react";
import { invoke, hostErrorText } from "./host";

type DataDir =
  { state: "loading" } | { state: "ok"; path: string } | { state: "failed"; error: string };

/** The page shown until the signed-in frame exists: the brand and where the program keeps its files. */
export function StartPage() {
  const [dataDir, setDataDir] = useState<DataDir>({ state: "loading" });

  useEffect(() => {
    let live = true;
    invoke<string>("app_data_dir").then(
      (path) => live && setDataDir({ state: "ok", path }),
      (error) => live && setDataDir({ state: "failed", error: hostErrorText(error) }),
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main className="start-page">
      <h1 className="brand-word">Pelbrook</h1>
      <p data-testid="data-dir">
        {dataDir.state === "loading" && "Finding the data folder…"}
        {dataDir.state === "ok" && `Data folder: ${dataDir.path}`}
        {dataDir.state === "failed" && `Data folder unavailable: ${dataDir.error}`}
      </p>
    </main>
  );
}
