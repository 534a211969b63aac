import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type FocusEvent,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { CircleCheck, CircleX, Info, TriangleAlert, X } from "lucide-react";
import { useMotion } from "./lateMotion";
import { toastMotion } from "./motion";

export type ToastTone = "info" | "success" | "warn" | "error";

export interface ToastItem {
  id: number;
  tone: ToastTone;
  title: string;
  body?: string;
  /** Milliseconds before it removes itself. */
  duration: number;
}

export const TOAST_DURATION_MS = 3_500;
export const ERROR_TOAST_DURATION_MS = 6_000;

export interface ToastApi {
  push(toast: { tone?: ToastTone; title: string; body?: string; duration?: number }): number;
  success(title: string, body?: string): number;
  info(title: string, body?: string): number;
  warn(title: string, body?: string): number;
  error(title: string, body?: string): number;
  dismiss(id: number): void;
}

const ToastContext = createContext<ToastApi | null>(null);

export function useToast(): ToastApi {
  const api = useContext(ToastContext);
  if (!api) throw new Error("useToast must be used within ToastProvider");
  return api;
}

const ICONS = { success: CircleCheck, error: CircleX, warn: TriangleAlert, info: Info } as const;

export function ToastProvider({ children }: { children: ReactNode }) {
  // `version` is bumped whenever a toast comes or goes: every countdown then starts again.
  const [stack, setStack] = useState<{ toasts: ToastItem[]; version: number }>({
    toasts: [],
    version: 0,
  });
  const nextId = useRef(1);

  const dismiss = useCallback((id: number) => {
    setStack((current) =>
      current.toasts.some((toast) => toast.id === id)
        ? {
            toasts: current.toasts.filter((toast) => toast.id !== id),
            version: current.version + 1,
          }
        : current,
    );
  }, []);

  const api = useMemo<ToastApi>(() => {
    const push: ToastApi["push"] = ({
      tone = "info",
      title,
      body,
      duration = TOAST_DURATION_MS,
    }) => {
      const id = nextId.current++;
      setStack((current) => ({
        toasts: [...current.toasts, { id, tone, title, body, duration }],
        version: current.version + 1,
      }));
      return id;
    };
    return {
      push,
      success: (title, body) => push({ tone: "success", title, body }),
      info: (title, body) => push({ tone: "info", title, body }),
      warn: (title, body) => push({ tone: "warn", title, body }),
      error: (title, body) =>
        push({ tone: "error", title, body, duration: ERROR_TOAST_DURATION_MS }),
      dismiss,
    };
  }, [dismiss]);

  const motion = useMotion();
  const toasts = stack.toasts.map((toast) => (
    <Toast key={toast.id} toast={toast} stackVersion={stack.version} onDismiss={dismiss} />
  ));
  return (
    <ToastContext.Provider value={api}>
      {children}
      {/* A child of the body of its own, so an open dialog (which makes the rest of the page
          inert) leaves the toasts announced and dismissable. */}
      {createPortal(
        <div className="toast-stack" aria-live="polite">
          {motion ? (
            <motion.AnimatePresence initial={false}>{toasts}</motion.AnimatePresence>
          ) : (
            toasts
          )}
        </div>,
        document.body,
      )}
    </ToastContext.Provider>
  );
}

interface ToastViewProps {
  toast: ToastItem;
  stackVersion: number;
  onDismiss: (id: number) => void;
}

export function Toast({ toast, stackVersion, onDismiss }: ToastViewProps) {
  // While the pointer rests on it or focus is in it, it stays; the countdown starts again after.
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);
  const paused = hovered || focused;
  const motion = useMotion();
  useEffect(() => {
    if (paused) return;
    const timer = setTimeout(() => onDismiss(toast.id), toast.duration);
    return () => clearTimeout(timer);
  }, [toast.id, toast.duration, stackVersion, onDismiss, paused]);

  const Icon = ICONS[toast.tone];
  const frame = {
    className: `toast toast-${toast.tone}`,
    role: toast.tone === "error" ? "alert" : "status",
    onMouseEnter: () => setHovered(true),
    onMouseLeave: () => setHovered(false),
    onFocus: () => setFocused(true),
    onBlur: (event: FocusEvent<HTMLDivElement>) => {
      if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocused(false);
    },
  };
  const content = (
    <>
      <span className="toast-icon">
        <Icon size={16} aria-hidden="true" />
      </span>
      <div className="toast-text">
        <div className="toast-title">{toast.title}</div>
        {toast.body && <div className="toast-body">{toast.body}</div>}
      </div>
      <button
        type="button"
        className="toast-close"
        aria-label="Dismiss"
        title="Dismiss"
        onClick={() => onDismiss(toast.id)}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </>
  );
  return motion ? (
    <motion.motion.div layout {...toastMotion} {...frame}>
      {content}
    </motion.motion.div>
  ) : (
    <div {...frame}>{content}</div>
  );
}
