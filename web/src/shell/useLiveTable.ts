// Follows row changes of one table and says whether live updates work. Screens never depend on
// the channel alone: they also refresh on a heartbeat while visible and when the user returns.

import { useEffect, useId, useRef, useState } from "react";
import { backendClient } from "./backendClient";
import { normaliseChange, type LiveChange } from "./liveChange";

export type LiveStatus = "off" | "live" | "delayed";
export type LiveReason = "change" | "heartbeat" | "return";

export const CHANGE_DEBOUNCE_MS = 300;
export const HEARTBEAT_MS = 60_000;

/** The part of the backend client a live subscription needs. */
export interface LiveChannel {
  on(
    type: "postgres_changes",
    filter: Record<string, string>,
    callback: (payload: unknown) => void,
  ): LiveChannel;
  subscribe(callback: (status: string) => void): LiveChannel;
}
export interface LiveClient {
  channel(name: string): LiveChannel;
  removeChannel(channel: LiveChannel): unknown;
}

export interface LiveTableOptions {
  table: string;
  /** Row filter in the backend's syntax, e.g. userFilter(id). */
  filter?: string;
  accept?: (change: LiveChange) => boolean;
  enabled: boolean;
  onChange: (reason: LiveReason) => void;
  client?: LiveClient;
}

export function liveChannelName(
  table: string,
  filter: string | undefined,
  instanceId: string,
): string {
  return `live:${table}:${filter ?? "*"}:${instanceId}`;
}

export function useLiveTable({
  table,
  filter,
  accept,
  enabled,
  onChange,
  client = backendClient as unknown as LiveClient,
}: LiveTableOptions): LiveStatus {
  const [status, setStatus] = useState<LiveStatus>("off");
  const instanceId = useId();
  // The newest callback and test are always used, without resubscribing.
  const latest = useRef({ onChange, accept });
  latest.current = { onChange, accept };

  useEffect(() => {
    if (!enabled) return;
    let torn = false;
    let debounce: ReturnType<typeof setTimeout> | undefined;
    let heartbeat: ReturnType<typeof setTimeout> | undefined;
    const visible = () => document.visibilityState !== "hidden";
    let away = !visible();

    const stopHeartbeat = () => {
      clearTimeout(heartbeat);
      heartbeat = undefined;
    };
    const armHeartbeat = () => {
      stopHeartbeat();
      if (visible()) heartbeat = setTimeout(onHeartbeat, HEARTBEAT_MS);
    };
    const report = (reason: LiveReason) => {
      armHeartbeat();
      latest.current.onChange(reason);
    };
    function onHeartbeat() {
      heartbeat = undefined;
      if (visible()) report("heartbeat");
      else away = true;
    }
    const onRowChange = (payload: unknown) => {
      const test = latest.current.accept;
      if (test && !test(normaliseChange(payload))) return;
      clearTimeout(debounce);
      debounce = setTimeout(() => {
        debounce = undefined;
        report("change");
      }, CHANGE_DEBOUNCE_MS);
    };
    const onAway = () => {
      away = true;
    };
    const onFocus = () => {
      if (away && visible()) {
        away = false;
        report("return");
      }
    };
    const onVisibility = () => {
      if (!visible()) {
        away = true;
        stopHeartbeat();
      } else if (away) {
        away = false;
        report("return");
      } else if (heartbeat === undefined) {
        armHeartbeat();
      }
    };

    const channel = client
      .channel(liveChannelName(table, filter, instanceId))
      .on(
        "postgres_changes",
        { event: "*", schema: "public", table, ...(filter ? { filter } : {}) },
        onRowChange,
      )
      .subscribe((channelStatus) => {
        if (!torn) setStatus(channelStatus === "SUBSCRIBED" ? "live" : "delayed");
      });
    armHeartbeat();
    window.addEventListener("focus", onFocus);
    window.addEventListener("blur", onAway);
    document.addEventListener("visibilitychange", onVisibility);

    return () => {
      torn = true;
      client.removeChannel(channel);
      clearTimeout(debounce);
      stopHeartbeat();
      window.removeEventListener("focus", onFocus);
      window.removeEventListener("blur", onAway);
      document.removeEventListener("visibilitychange", onVisibility);
      setStatus("off");
    };
  }, [client, table, filter, enabled, instanceId]);

  return enabled ? status : "off";
}
