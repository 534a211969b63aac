// The motion library is not part of the start script: the first screen is drawn without it, and
// it loads once that screen has been painted. Until it has loaded, what would fade or slide in
// simply appears, and what would fade out simply goes.

import { useEffect, useState } from "react";

export type MotionLibrary = typeof import("./motionParts");

let library: MotionLibrary | undefined;
let loading: Promise<MotionLibrary> | undefined;

/** Loads the library once; later calls share the first load. */
export function loadMotion(): Promise<MotionLibrary> {
  loading ??= import("./motionParts").then((loaded) => (library = loaded));
  return loading;
}

/** Settles after the next frame has been painted (at once where frames are not drawn). */
export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame !== "function") {
      setTimeout(resolve, 0);
      return;
    }
    // A frame's callbacks run before it is painted; a task queued from them runs after.
    requestAnimationFrame(() => setTimeout(resolve, 0));
  });
}

/** The motion library once it has loaded; the first call begins loading it after the next paint. */
export function useMotion(): MotionLibrary | undefined {
  const [loaded, setLoaded] = useState(library);
  useEffect(() => {
    if (loaded) return;
    let live = true;
    afterNextPaint()
      .then(loadMotion)
      .then(
        (motion) => live && setLoaded(() => motion),
        () => {},
      );
    return () => {
      live = false;
    };
  }, [loaded]);
  return loaded;
}
