import { useEffect, useState } from "react";
import { FALLBACK_LANE_LIMIT } from "../../engine/clampLaneCount";
import { laneLimitFor } from "../../engine/laneLimit";

/** The user's lane limit; 10 until it has been read. */
export function useLaneLimit(userId: string | null): number {
  const [read, setRead] = useState<{ userId: string | null; limit: number } | null>(null);
  useEffect(() => {
    let current = true;
    void laneLimitFor(userId).then((limit) => current && setRead({ userId, limit }));
    return () => {
      current = false;
    };
  }, [userId]);
  return read?.userId === userId ? read.limit : FALLBACK_LANE_LIMIT;
}
