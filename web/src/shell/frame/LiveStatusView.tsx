import { cx } from "../kit";
import type { LiveStatus } from "../useLiveTable";

/** Whether the operator's candidate list follows the portal live; nothing while it is off. */
export function LiveStatusView({ status }: { status: LiveStatus }) {
  if (status === "off") return null;
  const live = status === "live";
  return (
    <span
      className="agent-status"
      title={
        live
          ? "Assignments update live from the portal"
          : "Live updates delayed; refreshing on focus"
      }
    >
      <span className={cx("live-dot", live ? "is-live" : "is-delayed")} />
      {live ? "live" : "delayed"}
    </span>
  );
}
